#pragma once
// Requests to the host activity. Each call looks the static method up afresh.
class AdmobHelper {
public:
    AdmobHelper() = delete;

    static void hint_rewarded();
    static void getScale_View();
    static void isDataConnection();
    static void showAdFullScreen();
    static void AppLovin_FullAd();
    static void moreGames();
    static void shareApp();
    static void showVideo();
    static void rateUs();
    static void exitDialog();
};
