/*
 * Looks up a static host method, calls it and releases its class reference, in that order, with
 * JavaMethodInfo carrying the state between the steps. The stored VM pointer picks the route at
 * lookup; after that a non-null info.env sends the call through JNI, and a null one leaves it to
 * the trace and the in-process host. Calls are traced on both routes.
 */
#include "engine/java_bridge.h"

#include <atomic>

#include "engine/log.h"
#include "engine/trace.h"

#ifdef DRAVOLIN_HAVE_JNI
#include <jni.h>
#endif

namespace engine {

namespace {
// Set once by JNI_OnLoad, read by whichever thread calls the host.
std::atomic<void*> g_vm = nullptr;

#ifdef DRAVOLIN_HAVE_JNI
// A native thread that exits still attached leaks its Java thread (and aborts on Android):
// detach, at thread exit, the threads the bridge itself attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

// Gives the calling thread's JNIEnv, attaching the thread if needed, or null on failure. The VM
// pointer must already be set, as getStaticMethodInfo() checks.
JNIEnv* currentEnv() {
    auto* vm = static_cast<JavaVM*>(g_vm.load());
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
        // Built on a thread's first attach here and destroyed at its exit. A thread that Java
        // already attached takes neither branch, so it is never detached from here.
        thread_local AttachedThread attached;
        attached.vm = vm;
    } else if (state != JNI_OK) {
        return nullptr;
    }
    return env;
}

// A pending exception would make every later JNI call undefined, so it is always dropped.
// A failed lookup is a missing host method, skipped silently; a throwing one is logged.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

bool clearThrown(JNIEnv* env, const std::string& method) {
    if (!clearException(env)) return false;
    log("java bridge: %s raised an exception; cleared", method.c_str());
    return true;
}
#endif
}  // namespace

// missing_ lists the exceptions, so a method counts as present until named here.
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

void JavaBridge::setJavaVM(void* vm) { g_vm.store(vm); }

bool JavaBridge::getStaticMethodInfo(JavaMethodInfo& info, const char* className, const char* method,
                                     const char* signature) {
    // Clears what an earlier lookup left, so that after a failure env is null and there is no
    // reference to release.
    info = JavaMethodInfo{};
    info.name = method;
#ifdef DRAVOLIN_HAVE_JNI
    if (g_vm.load()) {
        JNIEnv* env = currentEnv();
        if (!env) return false;
        jclass cls = env->FindClass(className);
        if (clearException(env) || !cls) return false;
        jmethodID id = env->GetStaticMethodID(cls, method, signature);
        if (clearException(env) || !id) {
            env->DeleteLocalRef(cls);
            return false;
        }
        // env holds only for this thread, so the call and deleteLocalRef() must happen on it too.
        // classRef stays held until then.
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
        clearThrown(env, info.name);
    }
#endif
}

float JavaBridge::callStaticFloatMethod(JavaMethodInfo& info) {
    trace().record("host", info.name);
#ifdef DRAVOLIN_HAVE_JNI
    if (info.env) {
        auto* env = static_cast<JNIEnv*>(info.env);
        const jfloat value =
            env->CallStaticFloatMethod(static_cast<jclass>(info.classRef), reinterpret_cast<jmethodID>(info.methodId));
        // The value of a call that threw means nothing, so 0 is returned in its place.
        if (clearThrown(env, info.name)) return 0.0f;
        return value;
    }
#endif
    return inProcessHost().scale();
}

void JavaBridge::deleteLocalRef(JavaMethodInfo& info) {
#ifdef DRAVOLIN_HAVE_JNI
    if (info.env && info.classRef) static_cast<JNIEnv*>(info.env)->DeleteLocalRef(static_cast<jclass>(info.classRef));
#endif
    // Keeps a second deleteLocalRef() on the same info from releasing the reference twice.
    info.classRef = nullptr;
}

}  // namespace engine
