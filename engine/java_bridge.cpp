#include "engine/java_bridge.h"

#include "engine/log.h"
#include "engine/trace.h"

#ifdef DRAVOLIN_HAVE_JNI
#include <jni.h>
#endif

namespace engine {

namespace {
void* g_vm = nullptr;

#ifdef DRAVOLIN_HAVE_JNI
JNIEnv* currentEnv() {
    auto* vm = static_cast<JavaVM*>(g_vm);
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    } else if (state != JNI_OK) {
        return nullptr;
    }
    return env;
}

// A pending exception would make every later JNI call undefined; log it and drop it.
bool clearException(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    log("java bridge: %s raised an exception; cleared", what.c_str());
    return true;
}
#endif
}  // namespace

void InProcessHost::setMissing(std::string_view method, bool missing) {
    if (missing)
        missing_.insert(std::string(method));
    else if (auto it = missing_.find(method); it != missing_.end())
        missing_.erase(it);
}

bool InProcessHost::hasMethod(std::string_view method) const { return !missing_.contains(method); }

void InProcessHost::reset() {
    missing_.clear();
    scale_ = 1.0f;
}

InProcessHost& JavaBridge::inProcessHost() {
    static InProcessHost host;
    return host;
}

void JavaBridge::setJavaVM(void* vm) { g_vm = vm; }
void* JavaBridge::getJavaVM() { return g_vm; }

bool JavaBridge::getStaticMethodInfo(JavaMethodInfo& info, const char* className, const char* method,
                                     const char* signature) {
    info = JavaMethodInfo{};
    info.name = method;
#ifdef DRAVOLIN_HAVE_JNI
    if (g_vm) {
        JNIEnv* env = currentEnv();
        if (!env) return false;
        jclass cls = env->FindClass(className);
        if (clearException(env, std::string("FindClass ") + className) || !cls) return false;
        jmethodID id = env->GetStaticMethodID(cls, method, signature);
        if (clearException(env, std::string("GetStaticMethodID ") + method) || !id) {
            env->DeleteLocalRef(cls);
            return false;
        }
        info.env = env;
        info.classRef = cls;
        info.methodId = reinterpret_cast<void*>(id);
        return true;
    }
#endif
    (void)className;
    (void)signature;
    return inProcessHost().hasMethod(method);
}

void JavaBridge::callStaticVoidMethod(JavaMethodInfo& info) {
    trace().record("host", info.name);
#ifdef DRAVOLIN_HAVE_JNI
    if (info.env) {
        auto* env = static_cast<JNIEnv*>(info.env);
        env->CallStaticVoidMethod(static_cast<jclass>(info.classRef), reinterpret_cast<jmethodID>(info.methodId));
        clearException(env, info.name);
    }
#endif
}

float JavaBridge::callStaticFloatMethod(JavaMethodInfo& info) {
    trace().record("host", info.name);
#ifdef DRAVOLIN_HAVE_JNI
    if (info.env) {
        auto* env = static_cast<JNIEnv*>(info.env);
        const jfloat value = env->CallStaticFloatMethod(static_cast<jclass>(info.classRef),
                                                        reinterpret_cast<jmethodID>(info.methodId));
        if (clearException(env, info.name)) return 0.0f;
        return value;
    }
#endif
    return inProcessHost().scale();
}

void JavaBridge::deleteLocalRef(JavaMethodInfo& info) {
#ifdef DRAVOLIN_HAVE_JNI
    if (info.env && info.classRef) static_cast<JNIEnv*>(info.env)->DeleteLocalRef(static_cast<jclass>(info.classRef));
#endif
    info.classRef = nullptr;
}

}  // namespace engine
