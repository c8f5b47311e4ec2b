#pragma once

#include "framework/singleton/SceneSingleton.h"
#include "platform/IPlatformAPI.h"

#include <string>

/// The application object of the first scene, kept across scene changes: it creates the
/// native bridge, offers the application services, and asks before the back key (Escape)
/// quits the game.
class AppManager : public SceneSingleton<AppManager> {
 public:
  /// The application id; native class names are formed from it.
  static constexpr const char* PackageName = "com.marnex.live.cuehall.zorn";

  /// The native bridge of this run.
  static IPlatformAPI& PlatformAPI();
  /// Vibrates the device once when vibration is on in the settings.
  static void Vibrate();
  /// "<PackageName>.<className>".
  static std::string GetJavaClassName(const std::string& className);

  /// Asks the frame loop to end the application after this frame.
  static void Quit();
  /// Whether Quit was asked for in this run of the frame loop (the loop clears it when it starts).
  static bool QuitRequested() { return quitRequested_; }
  static void ClearQuitRequest() { quitRequested_ = false; }

  /// Shows the exit confirmation: "Message" / "Whether to quit the game"; OK quits, the other
  /// button hides it again.
  void ExitApp();
  /// Hides the exit confirmation; a question of the game shown over it stays.
  void CancelExitApp();
  bool ExitDialogDisplaying() const { return _exitDialogDisplaying; }
  /// Whether the back key was pressed while another question was open: the exit confirmation
  /// comes once that question is answered.
  bool ExitDialogWaiting() const { return exitWaiting_; }

  /// Creates and initialises the native bridge, then keeps this object across scene changes.
  void Awake() override;
  /// The back key, on release: shows the exit confirmation, or hides it when it is showing.
  /// While the game asks another question (the continue ticket) that question stays, and the
  /// exit confirmation waits for it; a second press drops the waiting one.
  void Update() override;
  uint32_t FrameHooks() const override { return kUpdate; }

 private:
  /// Whether the question box shows the exit confirmation now.
  static bool ExitQuestionShown();
  /// Whether the question box shows (or is closing) a question that is not the exit confirmation.
  static bool OtherQuestionShown();

  bool _exitDialogDisplaying = false;
  bool exitWaiting_ = false;
  static inline bool quitRequested_ = false;
};
