#pragma once
// The platform bridge, in the form the login needs until the bridge is built whole: the
// registration, level and login reports to the analytics, attribution and social SDKs,
// sent on a phone only (the engine's SDK facade records them). No scene object yet.

#include <string>

namespace data {

class Android2Vessa {
public:
    // The A/B configuration read at start: none in this build, so every A/B switch is off.
    static inline std::string abtestJson;

    static void AppLog_Register();
    static void AppLog_UpdateLevel(int level);
    static void LoginReport();
};

// The native tools: the phone's country code ("US" off the phone's plug-in).
class MyAndroidTools {
public:
    static std::string GetCountryCode();
};

}  // namespace data
