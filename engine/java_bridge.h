#pragma once
// Calls static methods of a Java class. Inside a Java VM (library loaded, JNI_OnLoad) it
// is real JNI; without one it calls an in-process stand-in for the host activity.
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JavaMethodInfo {
    void* env = nullptr;       // JNIEnv* of the calling thread
    void* classRef = nullptr;  // local reference to the class
    void* methodId = nullptr;  // jmethodID
    std::string name;          // method name, for the trace
};

// Stands in for the host activity when no Java VM is present.
class InProcessHost {
public:
    void setMissing(std::string_view method, bool missing = true);
    bool hasMethod(std::string_view method) const;
    void setScale(float scale) { scale_ = scale; }
    float scale() const { return scale_; }
    void reset();

private:
    std::set<std::string, std::less<>> missing_;
    float scale_ = 1.0f;
};

class JavaBridge {
public:
    static bool getStaticMethodInfo(JavaMethodInfo& info, const char* className, const char* method,
                                    const char* signature);
    static void callStaticVoidMethod(JavaMethodInfo& info);
    static float callStaticFloatMethod(JavaMethodInfo& info);
    static void deleteLocalRef(JavaMethodInfo& info);

    // Set by JNI_OnLoad; null means the in-process host answers.
    static void setJavaVM(void* vm);
    static InProcessHost& inProcessHost();
};

}  // namespace engine
