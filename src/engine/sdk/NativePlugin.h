#pragma once
// The application's own native plug-in, reached by class name and called by method name as
// the phone's bridge does. The stand-in knows the one class the game uses and its methods:
//   "showToast"(text) -> true   the toast goes to the toast sink (the UI layer fills it in)
//                               and to the record of toasts shown
//   "GetCountryCode"() -> text  the setting "country" ("US" by default)
// An unknown method is logged and answers false or "".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SdkRecorder;

class NativePlugin {
public:
    static constexpr const char* kClassName = "com.tolv.tools.Vessa2Android";
    using ToastSink = std::function<void(const std::string& text)>;

    explicit NativePlugin(SdkRecorder& sink) : recorder(sink) {}

    const char* ClassName() const { return kClassName; }
    bool CallBool(std::string_view method, std::string_view argument);
    std::string CallString(std::string_view method);

    void SetToastSink(ToastSink sink) { toastSink = std::move(sink); }
    const std::vector<std::string>& Toasts() const { return toasts; }
    void SetCountryCode(std::string code) { country = std::move(code); }

private:
    SdkRecorder& recorder;
    ToastSink toastSink;
    std::vector<std::string> toasts;
    std::string country = "US";
};

}  // namespace engine
