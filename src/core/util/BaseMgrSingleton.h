#pragma once
// One lazily created instance per manager class, for the whole run. A manager derives from
// BaseMgrSingleton<Manager> and has a parameterless constructor; Instance() creates it on
// first use and returns the same object ever after. The instance is no scene object, so it
// survives scene loads; it is never replaced or destroyed (a manager resets itself through
// its own operations, such as InitLogout). Main thread only.

namespace core {

template <class T>
class BaseMgrSingleton {
public:
    static T& Instance() {
        if (!instance) instance = new T();
        return *instance;
    }

protected:
    BaseMgrSingleton() = default;
    ~BaseMgrSingleton() = default;

private:
    static inline T* instance = nullptr;  // kept to the end of the run on purpose
};

}  // namespace core
