#pragma once
// The older delayed-callback list: callbacks tagged with a TimeDelegateType (or a common
// tag handed out from 27 on), due on the manager's own clock of 0.1 s steps. The game
// never advances that clock, so nothing filed here ever runs (the kill-streak reset among
// them: streaks reset only at rebirth). OnInvokeRepeating is the step, kept for whoever
// chooses to drive it.

#include <functional>
#include <vector>

#include "core/util/BaseMgrSingleton.h"

namespace core {

enum class TimeDelegateType {
    ChatRefresh = 0,
    UIChatGridPosUpdate = 1,
    UIHintShow = 2,
    UIChangeScenceRefreshPlayInfo = 3,
    UIGuidChangeScenceDelay = 4,
    UIRewardListShowExchange = 5,
    UIRefreshTeamInviteText = 6,
    SetModelShow = 7,
    UISetAnim = 8,
    UIWndRewardAnim = 9,
    ContinuousKillTime = 10,
    DayTaskDeleteTime = 11,
    TaskCountDownTime = 12,
    GuidRandomTips = 13,
    TeamRandomTips = 14,
    RobotRandomTips = 15,
    UIOffLineNotice = 16,
    UIFreeHeroTime = 17,
    UIFreeSkillTime = 18,
    UIFreeFaceTime = 19,
    UINormalTradeTime = 20,
    UISecretTradeTime = 21,
    UIShopTime = 22,
    UIMissingNetWorkNotice = 23,
    ChatPrivateFriendInfoSetRefresh = 24,
    UIShareTime = 25,
    CommonTimeEvent = 26,
};

struct TimeDelegateItem {
    using DelegateMethod = std::function<void()>;

    double delayTime = 0.0;  // seconds
    double nextTime = 0.0;   // seconds on the manager's clock
    bool isRepeat = false;
    int CommonDelayIndex = 0;  // read by nothing
    int delegateType = 0;      // a TimeDelegateType value or a common tag
    DelegateMethod delegateMethod;
};

class MgrTimeDelegate : public BaseMgrSingleton<MgrTimeDelegate> {
public:
    static constexpr int kFirstCommonTag = 26;

    void OnReginTimeDelegate(TimeDelegateType _type, TimeDelegateItem::DelegateMethod _delegateMethod,
                             double _delayTime, bool _isRepeat);
    // Files a callback under `_timeType`, or under the next common tag when it is 0; returns the tag.
    int OnReginCommonTimeDelegate(TimeDelegateItem::DelegateMethod _delegateMethod, double _delayTime,
                                  bool _isRepeat, int _timeType);
    void OnUnReginTimeDelegate(int _type);
    // One step of 0.1 s (single precision, widened); due items run from the last to the first.
    void OnInvokeRepeating();
    void InitLogout();

    double curTime = 0.0;
    std::vector<TimeDelegateItem> list;
    int commonTimeType = kFirstCommonTag;

private:
    friend class BaseMgrSingleton<MgrTimeDelegate>;
    MgrTimeDelegate() = default;
};

}  // namespace core
