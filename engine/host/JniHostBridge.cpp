/*
 * Calls static Java methods through JNI with UTF-8 arguments. A call checks its signature, gets
 * the thread's environment from env(), opens a local frame and resolves class and method through
 * lookup() and findClass(), which share two caches under mutex_. Failed lookups, strings and calls
 * clear the pending Java exception, because most JNI functions may not be called while one is
 * pending.
 */
#include "engine/host/JniHostBridge.h"

#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Decodes UTF-8 into UTF-16; malformed or overlong sequences and surrogates become U+FFFD.
std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // An upper bound: one to three bytes give one UTF-16 unit and four bytes give two.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // These defaults stand for a byte that cannot lead a sequence (80 to C1, or above F4): it
        // alone is replaced.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xF4) {
            // Example: E2 82 AC needs 3 bytes, and v goes from 0x2 to 0x82 to 0x20AC.
            std::size_t need = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t v = c & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
            std::size_t k = 1;
            for (; k < need && i + k < s.size(); ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) break;
                v = (v << 6) | (cc & 0x3F);
            }
            if (k == need) {
                // Two-byte forms need no overlong test, because the leads C0 and C1 were already
                // turned away.
                bool overlong = (need == 3 && v < 0x800) || (need == 4 && v < 0x10000);
                bool bad = overlong || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF);
                if (!bad) cp = v;
                len = need;
            } else {
                // Skips the lead and the continuation bytes that did fit, so the byte that broke
                // the sequence is read again as a lead: E2 82 41 gives U+FFFD, then "A". k is at
                // least 1, so the loop moves on.
                len = k;
            }
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D
            // and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

bool clearException(JNIEnv* env, const char* what, std::string_view method) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    logMessage(LogLevel::Warning, "host", "%s %.*s: Java exception cleared", what,
               static_cast<int>(method.size()), method.data());
    return true;
}

// After a call: a Java exception the host method let out is cleared and logged with the
// method's full name (the game goes on as if the host had done nothing).
bool clearThrown(JNIEnv* env, std::string_view classPath, std::string_view method,
                 std::string_view signature) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    logMessage(LogLevel::Warning, "host", "host method threw: %.*s.%.*s%.*s: Java exception cleared",
               static_cast<int>(classPath.size()), classPath.data(), static_cast<int>(method.size()),
               method.data(), static_cast<int>(signature.size()), signature.data());
    return true;
}

}  // namespace

// NewStringUTF would expect Java's modified UTF-8, which encodes characters above U+FFFF
// differently, so the text goes to NewString as UTF-16 units. The result is a local reference:
// callStaticVoid() leaves its release to the frame it opened.
jstring JniHostBridge::newString(JNIEnv* env, std::string_view utf8) {
    std::u16string text = toUtf16(utf8);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (!s) clearException(env, "string for", "");
    return s;
}

// A JNIEnv is valid only on its own thread, so it is asked for on each call and not stored. Null
// when there is no VM or the thread cannot be attached.
JNIEnv* JniHostBridge::env() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    jint r = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (r == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    } else if (r != JNI_OK) {
        return nullptr;
    }
    return env;
}

JniHostBridge::~JniHostBridge() {
    // With no class cached there is nothing to release, so the thread is not attached for it.
    // Method ids are not references and need no release.
    JNIEnv* e = classes_.empty() ? nullptr : env();
    if (e)
        for (auto& [name, cls] : classes_)
            if (cls) e->DeleteGlobalRef(cls);
}

// A miss is cached like a hit: after a failed preload, later calls to that class are skipped
// without another search or a log line from here.
bool JniHostBridge::preloadClass(std::string_view classPath) {
    JNIEnv* e = env();
    if (!e) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return findClass(e, classPath, false) != nullptr;
}

jmethodID JniHostBridge::lookup(JNIEnv* env, std::string_view classPath, std::string_view method,
                                std::string_view signature, jclass* cls) {
    std::lock_guard<std::mutex> lock(mutex_);
    thread_local std::string key;
    key.clear();
    // The parts join to a key such as "a/B.show(Ljava/lang/String;)V", so overloads get separate
    // entries. The buffer is kept per thread to reuse its capacity.
    key.append(classPath).append(1, '.').append(method).append(signature);
    *cls = findClass(env, classPath, true);
    if (!*cls) return nullptr;
    auto known = methods_.find(key);
    if (known != methods_.end()) return known->second;
    std::string m(method), s(signature);
    jmethodID id = env->GetStaticMethodID(*cls, m.c_str(), s.c_str());
    if (!id) {
        // A failed lookup leaves a NoSuchMethodError pending, which has to go before the next JNI
        // call.
        env->ExceptionClear();
        // Once per method: the game goes on calling it, and is skipped each time.
        logMessage(LogLevel::Warning, "host",
                   "host method not found: %s (wanted: a public static method of that name and JNI "
                   "signature; the game skips its calls)",
                   key.c_str());
    }
    methods_.emplace(key, id);
    return id;
}

jclass JniHostBridge::findClass(JNIEnv* env, std::string_view classPath, bool logMissing) {
    auto cached = classes_.find(classPath);
    if (cached != classes_.end()) return cached->second;
    std::string c(classPath);
    jclass global = nullptr;
    if (jclass local = env->FindClass(c.c_str())) {
        // FindClass returns a local reference, which would not outlive the caller's frame. The
        // global one can be cached, and it keeps the class loaded, which the cached method ids
        // depend on.
        global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    } else {
        env->ExceptionClear();
        if (logMissing)
            logMessage(LogLevel::Warning, "host",
                       "host class not found: %s (the game skips every call to its methods; a thread the "
                       "engine attaches itself finds only the classes loaded when the library was loaded)",
                       c.c_str());
    }
    // A class not found is not looked for again (and not logged again).
    classes_.emplace(std::move(c), global);
    return global;
}

bool JniHostBridge::callStaticVoid(std::string_view classPath, std::string_view method,
                                   std::string_view signature, const HostArgs& args) {
    char ret = 0;
    // The VM reads as many values as the signature names, so a shorter array would be read past
    // its end. One String in the signature with two arguments gives 1 != 2 and is refused; an
    // unsupported signature gives -1, which matches no size.
    if (hostSignatureArity(signature, &ret) != static_cast<int>(args.size()) || ret != 'V') {
        logMessage(LogLevel::Warning, "host", "signature %.*s does not fit %zu string arguments",
                   static_cast<int>(signature.size()), signature.data(), args.size());
        return false;
    }
    JNIEnv* e = env();
    // Room for one string per argument plus four more references. When the frame cannot be opened
    // there is none to pop, so this path returns early.
    if (!e || e->PushLocalFrame(static_cast<jint>(args.size()) + 4) != 0) {
        if (e) e->ExceptionClear();
        return false;
    }
    jclass cls = nullptr;
    jmethodID id = lookup(e, classPath, method, signature, &cls);
    bool called = false;
    if (id) {
        std::vector<jvalue> values(args.size());
        bool ok = true;
        for (std::size_t i = 0; i < args.size() && ok; ++i) {
            values[i].l = newString(e, args[i]);
            // One string that cannot be made stops the loop, and the method is then not called at
            // all.
            ok = values[i].l != nullptr;
        }
        if (ok) {
            e->CallStaticVoidMethodA(cls, id, values.data());
            clearThrown(e, classPath, method, signature);
            // True even if the method threw: the result says that it was found and called, not
            // that it succeeded.
            called = true;
        }
    }
    // Each path after PushLocalFrame must come through here. cls is unaffected, being a global
    // reference.
    e->PopLocalFrame(nullptr);
    return called;
}

std::optional<bool> JniHostBridge::callStaticBool(std::string_view classPath, std::string_view method,
                                                  std::string_view signature) {
    char ret = 0;
    if (hostSignatureArity(signature, &ret) != 0 || ret != 'Z') return std::nullopt;
    JNIEnv* e = env();
    if (!e || e->PushLocalFrame(4) != 0) {
        if (e) e->ExceptionClear();
        return std::nullopt;
    }
    jclass cls = nullptr;
    jmethodID id = lookup(e, classPath, method, signature, &cls);
    std::optional<bool> result;
    if (id) {
        jboolean value = e->CallStaticBooleanMethod(cls, id);
        // The exception test comes first, as the value means nothing after a throw. A method that
        // throws reads as false, while one that is absent leaves nullopt.
        result = !clearThrown(e, classPath, method, signature) && value == JNI_TRUE;
    }
    e->PopLocalFrame(nullptr);
    return result;
}

}  // namespace engine
