// The library's entry from a Java VM: remember the VM, then run the game's start hook.
#include "app/AppDelegate.h"
#include "engine/java_bridge.h"

#ifdef DRAVOLIN_HAVE_JNI
#include <jni.h>

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::JavaBridge::setJavaVM(vm);
    JNIEnv* env = nullptr;
    vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    app::start_hook(env);
    return JNI_VERSION_1_6;
}
#endif
