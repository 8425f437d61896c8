/*
 * Provides the desktop versions of the mobile services, which MakeOfflineServices bundles into one
 * set. Adverts, rating and calendar look up their panel in the runtime, open it with a callback
 * and act on the answer when it comes back; the last two save that answer in the settings store
 * before telling their listener. The enabled switch is read from the store on each request, so a
 * change takes effect without rebuilding the set. Reachability and the browser ask the operating
 * system directly and ignore that switch.
 */
#include "mobile/OfflineServices.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <ctime>
#include <optional>
#include <thread>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "mobile/OfflinePanels.hpp"

// Handed to posix_spawnp so that the opener inherits the game's environment, including the desktop
// session's variables.
extern char** environ;

namespace kep::mobile {
namespace {

// Off by default; a stored value other than 1 also counts as off.
bool Enabled(Runtime& runtime) { return runtime.GetPrefs().GetInt(kServicesEnabledKey, 0) == 1; }

// Active ones only: a copy that is on its way out (a second advert manager's, say) is switched off.
template <class Panel>
Panel* PanelOf(Runtime& runtime) {
    return runtime.FindObjectOfType<Panel>(false);
}

class HouseAdverts : public IAdvertsService {
  public:
    explicit HouseAdverts(Runtime& runtime) : _runtime(runtime) {}

    void Initialize(std::function<void()> onInitialized) override {
        _initialized = true;
        // Called before Initialize returns, with the flag already set, so the callback can ask for
        // an advert straight away.
        if (onInitialized) onInitialized();
    }
    bool IsInitialized() const override { return _initialized; }
    void SetUserConsent(bool personalised) override { _consent = personalised; }

    bool IsInterstitialAvailable() const override { return Ready() != nullptr; }
    void ShowInterstitial() override {
        if (HouseAdvertPanels* panels = Ready()) panels->OpenInterstitial(Note());
    }
    bool IsRewardedVideoAvailable() const override { return Ready() != nullptr; }
    void ShowRewardedVideo(std::function<void(bool)> onDone) override {
        // The caller gets its answer either way: from the panel when the advert ends, or as an
        // immediate false when none can start.
        if (HouseAdvertPanels* panels = Ready())
            panels->OpenRewarded(Note(), std::move(onDone));
        else if (onDone)
            onDone(false);
    }
    void ShowBanner(BannerPosition, BannerType type) override {
        // Tests whether consent was answered, not what the answer was. It does not go through
        // Ready, so a banner can go up while a full-screen advert is running.
        if (!Enabled(_runtime) || !_consent) return;
        if (HouseAdvertPanels* panels = Panels()) panels->SetBanner(true, type, Note());
    }
    void HideBanner() override {
        // Not tied to the switch or to consent, so a banner already on screen can still be taken
        // down after adverts are turned off.
        if (HouseAdvertPanels* panels = Panels()) panels->SetBanner(false, BannerType::Banner, Note());
    }

  private:
    [[nodiscard]] HouseAdvertPanels* Ready() const {
        // _consent is an optional, so this asks only whether the player has answered. A "no" still
        // allows adverts, which Note then marks as "not personalised".
        if (!_initialized || !_consent || !Enabled(_runtime)) return nullptr;
        HouseAdvertPanels* panels = Panels();
        // A panel that is switched off would never run the advert to its end.
        return panels && panels->IsActiveAndEnabled() && !panels->Busy() ? panels : nullptr;
    }
    // Kept between calls: rewarded buttons ask every frame whether an advert is ready.
    [[nodiscard]] HouseAdvertPanels* Panels() const {
        // Searches again only while the reference resolves to nothing. A cached panel may have
        // been switched off since it was found, which is why Ready checks its state each time.
        if (!_panels.Get())
            if (HouseAdvertPanels* found = PanelOf<HouseAdvertPanels>(_runtime)) _panels = Ref<HouseAdvertPanels>(found);
        return _panels.Get();
    }
    [[nodiscard]] std::string Note() const {
        return _consent.value_or(false) ? "personalised" : "not personalised";
    }

    Runtime& _runtime;
    bool _initialized = false;
    // Empty until the consent question is answered, which differs from an answer of false.
    std::optional<bool> _consent;
    mutable Ref<HouseAdvertPanels> _panels;
};

class OsReachability : public IReachability {
  public:
    NetworkReachability Reachability() const override { return SystemReachability(); }
};

// These strings are saved by Record and compared in ShouldShowPopup, so changing one here alone
// would make a final answer go unnoticed.
std::string_view AnswerName(RatingAnswer answer) {
    switch (answer) {
        case RatingAnswer::Rated: return "Rated";
        case RatingAnswer::Later: return "Later";
        case RatingAnswer::Never: return "Never";
    }
    return "Later";
}

class PromptRating : public IRatingService {
  public:
    explicit PromptRating(Runtime& runtime) : _runtime(runtime) {}

    void IncreaseCustomEvents() override {
        if (!Enabled(_runtime)) return;
        Prefs& prefs = _runtime.GetPrefs();
        prefs.SetInt(kRatingEventsKey, prefs.GetInt(kRatingEventsKey, 0) + 1);
        // Saved on each event, so the count carries over from one session to the next.
        prefs.Save();
    }
    bool ShouldShowPopup() const override {
        const Prefs& prefs = _runtime.GetPrefs();
        const std::string answer = prefs.GetString(kRatingAnswerKey);
        // Only "Rated" and "Never" are final. After "Later" the prompt may return once the count,
        // which Record sets back to 0, reaches 3 again.
        return Enabled(_runtime) && answer != "Rated" && answer != "Never" &&
               prefs.GetInt(kRatingEventsKey, 0) >= kRatingEventsBeforePrompt && PanelOf<RatingPromptPanel>(_runtime);
    }
    void ShowPopup() override {
        if (ShouldShowPopup()) Open();
    }
    void ForceShowPopup() override {
        // Passes over the event count and any earlier answer, but not the enabled switch.
        if (Enabled(_runtime)) Open();
    }
    void SetAnswerListener(std::function<void(RatingAnswer)> listener) override { _listener = std::move(listener); }

  private:
    void Open() {
        RatingPromptPanel* panel = PanelOf<RatingPromptPanel>(_runtime);
        // Showing an open panel again would replace the callback that is waiting for the answer.
        if (!panel || panel->Open()) return;
        // The panel holds this pointer until it is answered, so the service must outlive an open
        // prompt.
        panel->Show([this](RatingAnswer answer) { Record(answer); });
    }
    void Record(RatingAnswer answer) {
        Prefs& prefs = _runtime.GetPrefs();
        prefs.SetString(kRatingAnswerKey, AnswerName(answer));
        prefs.SetInt(kRatingEventsKey, 0);
        prefs.Save();
        if (_listener) _listener(answer);
    }

    Runtime& _runtime;
    std::function<void(RatingAnswer)> _listener;
};

class DateCalendar : public IDailyRewardCalendar {
  public:
    DateCalendar(Runtime& runtime, DateSource today) : _runtime(runtime), _today(std::move(today)) {}

    void ShowCalendar() override {
        if (!Enabled(_runtime)) return;
        DailyCalendarPanel* panel = PanelOf<DailyCalendarPanel>(_runtime);
        if (!panel) return;
        const bool due = IsRewardDue();
        // When today's reward is already taken, the stored day is shown again, raised to at least
        // 1 because RewardOf counts from there.
        const int day = due ? NextDay() : std::max(1, _runtime.GetPrefs().GetInt(kDailyDayKey, 1));
        // The day is fixed when the panel opens, so what gets claimed is the day the player was
        // shown.
        panel->Show(day, due, [this, day] { Claim(day); });
    }
    bool IsRewardDue() const override {
        // Compares ISO text for equality, so a stored claim with a date other than today's makes
        // the reward due.
        return Enabled(_runtime) && _runtime.GetPrefs().GetString(kDailyLastClaimKey) != IsoDate(_today());
    }
    void SetDayClickedListener(DayClicked listener) override { _listener = std::move(listener); }

  private:
    // The streak goes on from yesterday's claim, else starts again at day 1; after the last day of
    // the calendar it wraps round.
    [[nodiscard]] int NextDay() const {
        const Prefs& prefs = _runtime.GetPrefs();
        // Going through sys_days carries over months and leap years: the day before 2024-03-01
        // comes out as 2024-02-29.
        const auto yesterday = std::chrono::year_month_day{std::chrono::sys_days{_today()} - std::chrono::days{1}};
        if (prefs.GetString(kDailyLastClaimKey) != IsoDate(yesterday)) return 1;
        DailyCalendarPanel* panel = PanelOf<DailyCalendarPanel>(_runtime);
        const int days = panel && !panel->rewards.empty() ? static_cast<int>(panel->rewards.size()) : 7;
        // With seven days, a stored 3 gives 4 and a stored 7 gives 7 % 7 + 1 = 1. Seven is also
        // the fallback without a panel or rewards.
        return prefs.GetInt(kDailyDayKey, 0) % days + 1;
    }
    void Claim(int day) {
        // Checked again at the press, since the reward may have been claimed after the panel
        // opened.
        if (!IsRewardDue()) return;
        Prefs& prefs = _runtime.GetPrefs();
        prefs.SetString(kDailyLastClaimKey, IsoDate(_today()));
        prefs.SetInt(kDailyDayKey, day);
        // The claim is on record before the listener runs, so a listener that asks IsRewardDue
        // already gets false.
        prefs.Save();
        DailyCalendarPanel* panel = PanelOf<DailyCalendarPanel>(_runtime);
        if (_listener) _listener(day, panel ? panel->RewardOf(day) : 0, panel ? panel->rewardSprite : std::string());
    }

    Runtime& _runtime;
    DateSource _today;
    DayClicked _listener;
};

}  // namespace

std::chrono::year_month_day LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 126 and 11 become 2026 and 12.
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

// The text is stored as the last claim and compared for equality, so a changed format would no
// longer match claims already saved.
std::string IsoDate(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Three of the services keep a reference to the runtime, which must therefore outlive the set.
MobileServices::Set MakeOfflineServices(Runtime& runtime, DateSource today) {
    MobileServices::Set set;
    set.adverts = std::make_unique<HouseAdverts>(runtime);
    set.reachability = std::make_unique<OsReachability>();
    set.rating = std::make_unique<PromptRating>(runtime);
    set.calendar = std::make_unique<DateCalendar>(runtime, std::move(today));
    set.browser = std::make_unique<DesktopBrowser>();
    return set;
}

NetworkReachability SystemReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool reachable = false;
    for (const ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        const bool up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
        // ifa_addr may be null for an interface without an address; it then counts as neither IPv4
        // nor IPv6.
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        reachable = up && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

bool DesktopBrowser::OpenUrl(const std::string& url) {
    if (!IsBrowserUrl(url)) {
        Log::Warning("SystemBrowser: refused to open an address that is not an http or https URL with a host");
        return false;
    }
    // The address is one argument of the opener, never a shell command line.
    std::string program = "xdg-open";
    // argv takes pointers to mutable characters, so both strings are copied; the copies last until
    // the spawn returns.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno, so anything but 0 is
    // a failure.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("SystemBrowser: no browser opener (xdg-open) could be started");
        return false;
    }
    // Reaped off the main thread, which must not wait for a browser to start.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // Means that the opener was started, not that a page was shown.
    return true;
}

}  // namespace kep::mobile
