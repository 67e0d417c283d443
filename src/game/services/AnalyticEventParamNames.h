/*
 * Keeps one shared, mutable record for each pair of analytics event and parameter. A caller writes
 * a record's Value and hands the record on as an EventParams pointer; the receiver finds the kind
 * by dynamic_cast or reads the value as text through ValueText. Each kind remembers the value it
 * was built with, so ResetValues can put the whole table back for a new run. The records belong to
 * the process, so a value set in one scene is still there in the next until they are reset.
 */
#pragma once
// The table of named analytics records: each holds an event name, a parameter name and a value
// of one kind. Only SessionCount, InstallDays and GameplayCount are ever sent; the others are
// kept as the table has them.

#include <array>
#include <cstdint>
#include <string>

namespace pb {

class AnalyticEventParamNames {
  public:
    // Common base of the three kinds. It holds the two names but no value, so code that needs the
    // typed value must first cast to the derived class.
    class EventParams {
      public:
        EventParams(std::string eventName, std::string parameterName)
            : EventName(std::move(eventName)), ParameterName(std::move(parameterName)) {}
        virtual ~EventParams() = default;

        // ResetValue leaves both names alone, so a change to them would last for the whole
        // process.
        std::string EventName;
        std::string ParameterName;

        /// "Event {event}, Param {parameter}, Value {value}".
        std::string ToString() const;
        /// The value as it reads in ToString.
        virtual std::string ValueText() const = 0;
        /// Back to the value the table starts with.
        virtual void ResetValue() = 0;
    };

    class EventParamsInt : public EventParams {
      public:
        EventParamsInt(std::string eventName, std::string parameterName, std::int32_t value)
            : EventParams(std::move(eventName), std::move(parameterName)),
              Value(value),
              initial_(value) {}
        // Written directly by callers, while initial_ stays as constructed: a record built with 0
        // and set to 5 goes back to 0 on ResetValue.
        std::int32_t Value;
        std::string ValueText() const override;
        void ResetValue() override { Value = initial_; }

      private:
        std::int32_t initial_;
    };

    // Works like the integer kind, but its text comes from ShortestDecimal, where std::to_string
    // would write 0.5 as "0.500000".
    class EventParamsFloat : public EventParams {
      public:
        EventParamsFloat(std::string eventName, std::string parameterName, float value)
            : EventParams(std::move(eventName), std::move(parameterName)),
              Value(value),
              initial_(value) {}
        float Value;
        std::string ValueText() const override;
        void ResetValue() override { Value = initial_; }

      private:
        float initial_;
    };

    class EventParamsString : public EventParams {
      public:
        // Value copies the argument before initial_ moves it. Members are initialised in
        // declaration order, so Value must stay declared above initial_; the other way round it
        // would copy a moved-from string.
        EventParamsString(std::string eventName, std::string parameterName, std::string value)
            : EventParams(std::move(eventName), std::move(parameterName)),
              Value(value),
              initial_(std::move(value)) {}
        std::string Value;
        std::string ValueText() const override { return Value; }
        void ResetValue() override { Value = initial_; }

      private:
        std::string initial_;
    };

    // Being static inline, the records need no definition in a .cpp, and every translation unit
    // shares the same objects.
    static inline EventParamsString Internet{"internet", "action", "on"};
    static inline EventParamsInt SessionCount{"session_count", "count", 0};
    static inline EventParamsInt InstallDays{"install_day", "day_count", 0};
    static inline EventParamsInt GameplayCount{"gameplay", "gplay_count", 0};
    // Several records share the event name "screen_button_tap"; the parameter name tells them
    // apart.
    static inline EventParamsString ScreenButtonTapPlayArea{"screen_button_tap", "play_area", ""};
    static inline EventParamsString ScreenButtonTapWelcomeBack{"screen_button_tap", "welome_back",
                                                               ""};
    static inline EventParamsString ActivateBoost{"activate_boost", "boost_rate", ""};
    static inline EventParamsString ScreenButtonTapDailyRewards{"screen_button_tap",
                                                                "daily_rewards", ""};
    static inline EventParamsString ScreenButtonTapHireManager{"hire_manager", "manager", ""};
    static inline EventParamsString ScreenButtonTapUnlockProduct{"unlock_product", "unlock", ""};
    static inline EventParamsString ScreenButtonTapIncreaseRevenue{"increase_revenue", "revenue",
                                                                   ""};
    static inline EventParamsString IncreaseProducingRevenue{"increase_producing_revenue",
                                                             "revenue", ""};
    static inline EventParamsString UpgradeRevenue{"upgrade_revenue", "revenue", ""};
    static inline EventParamsString ScreenButtonTapUpgradeLevel{"upgrade_level", "level", ""};
    static inline EventParamsString ScreenButtonTapCoins{"tap_coins", "tap", ""};
    static inline EventParamsString ScreenButtonTapSound{"sound_on_off", "sound", ""};
    static inline EventParamsString ScreenButtonTapMusic{"music_on_off", "music", ""};
    static inline EventParamsString SpinRewards{"spin_rewards", "rewards", ""};
    static inline EventParamsString SpinRewardButtonTap{"screen_button_tap", "spin_reward", ""};
    static inline EventParamsString ScreenButtonTapSetting{"screen_button_tap", "setting", ""};
    static inline EventParamsString ScreenButtonTapRateUS{"screen_button_tap", "RateUS", ""};
    static inline EventParamsString ScreenButtonTapBoosts{"screen_button_tap", "boosts", ""};
    static inline EventParamsString InappPurchased{"in_app_purchased", "in_apps", ""};
    static inline EventParamsString WelcomeBackCoins{"welcome_back_coins", "offline_coins", ""};

    /// Every record, in the order above.
    static std::array<EventParams*, 24> All();
    /// Every record back to its first value (a new app run).
    static void ResetValues();
};

}  // namespace pb
