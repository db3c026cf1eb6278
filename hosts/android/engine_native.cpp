// The engine's own native methods (com.dravolin.engine.EngineNative): what the host's
// renderer and activity call to drive the game. All of them run on the engine's thread;
// the activity hands its touches, keys and lifecycle events over to that thread.
#include <string>
#include <thread>

#include "engine/assets.h"
#include "engine/java_bridge.h"
#include "engine/platform.h"
#include "engine/scene_dump.h"
#include "engine/settings_store.h"
#include "engine/trace.h"

#ifdef DRAVOLIN_HAVE_JNI
#include <jni.h>

#define DRAVOLIN_ENGINE_NATIVE(method) Java_com_dravolin_engine_EngineNative_##method

namespace {

// Texts cross as UTF-8 bytes: JNI's own string functions speak modified UTF-8, which
// differs for characters outside the basic plane.
std::string to_string(JNIEnv* env, jbyteArray bytes) {
    const jsize size = env->GetArrayLength(bytes);
    std::string text(static_cast<size_t>(size), '\0');
    env->GetByteArrayRegion(bytes, 0, size, reinterpret_cast<jbyte*>(text.data()));
    return text;
}

jbyteArray to_bytes(JNIEnv* env, const std::string& text) {
    const auto size = static_cast<jsize>(text.size());
    jbyteArray bytes = env->NewByteArray(size);
    if (bytes) env->SetByteArrayRegion(bytes, 0, size, reinterpret_cast<const jbyte*>(text.data()));
    return bytes;  // null with OutOfMemoryError pending, which the caller then sees
}

}  // namespace

extern "C" {

// The settings file, before the surface exists (the activity passes a file in its files folder).
JNIEXPORT void JNICALL DRAVOLIN_ENGINE_NATIVE(openStore)(JNIEnv* env, jclass, jbyteArray path) {
    engine::SettingsStore::shared().open(to_string(env, path));
}

// Test aid: picture sizes from a size table ("name width height" a line), as the headless runner
// has them, where no asset folder stands behind the catalogue. False when it cannot be read.
JNIEXPORT jboolean JNICALL DRAVOLIN_ENGINE_NATIVE(loadSizeTable)(JNIEnv* env, jclass, jbyteArray path) {
    return engine::AssetCatalog::instance().loadSizeTable(to_string(env, path)) ? JNI_FALSE : JNI_TRUE;
}

JNIEXPORT void JNICALL DRAVOLIN_ENGINE_NATIVE(surfaceCreated)(JNIEnv*, jclass, jint width, jint height) {
    engine::Platform::surfaceCreated(width, height);
}

JNIEXPORT void JNICALL DRAVOLIN_ENGINE_NATIVE(frame)(JNIEnv*, jclass) { engine::Platform::frame(); }

JNIEXPORT void JNICALL DRAVOLIN_ENGINE_NATIVE(touch)(JNIEnv*, jclass, jint phase, jfloat x, jfloat y) {
    if (phase < int(engine::TouchPhase::Began) || phase > int(engine::TouchPhase::Cancelled)) return;
    engine::Platform::touch(static_cast<engine::TouchPhase>(phase), x, y);
}

JNIEXPORT void JNICALL DRAVOLIN_ENGINE_NATIVE(keyReleased)(JNIEnv*, jclass, jint code) {
    engine::Platform::keyReleased(code);
}

JNIEXPORT void JNICALL DRAVOLIN_ENGINE_NATIVE(pause)(JNIEnv*, jclass) { engine::Platform::pause(); }

JNIEXPORT void JNICALL DRAVOLIN_ENGINE_NATIVE(resume)(JNIEnv*, jclass) { engine::Platform::resume(); }

// The trace so far, one event a line; read on the engine's thread, which records it.
JNIEXPORT jbyteArray JNICALL DRAVOLIN_ENGINE_NATIVE(traceBytes)(JNIEnv* env, jclass) {
    std::string text;
    for (const std::string& line : engine::trace().lines()) {
        text += line;
        text += '\n';
    }
    return to_bytes(env, text);
}

// Test and bug-report aid: the running scene's nodes, as the headless runner's `dump` prints them.
JNIEXPORT jbyteArray JNICALL DRAVOLIN_ENGINE_NATIVE(dumpBytes)(JNIEnv* env, jclass) {
    return to_bytes(env, engine::dumpRunningScene());
}

// Test aid: one bridge call of a static "()V" method from a native thread the VM has never
// seen, which the bridge attaches for the call and detaches when the thread ends. Returns
// whether the method was found, once that thread is gone.
JNIEXPORT jboolean JNICALL DRAVOLIN_ENGINE_NATIVE(callVoidFromNativeThread)(JNIEnv* env, jclass, jbyteArray classPath,
                                                                            jbyteArray method) {
    const std::string cls = to_string(env, classPath), name = to_string(env, method);
    bool found = false;
    std::thread worker([&] {
        engine::JavaMethodInfo info;
        found = engine::JavaBridge::getStaticMethodInfo(info, cls.c_str(), name.c_str(), "()V");
        if (!found) return;
        engine::JavaBridge::callStaticVoidMethod(info);
        engine::JavaBridge::deleteLocalRef(info);
    });
    worker.join();
    return found ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
#endif
