// Share sheet files and naming, local notifications timing, and notify-send through argv.
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "engine/core/Paths.h"
#include "engine/services/DesktopNotifications.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/RecordingClock.h"
#include "engine/services/RecordingNotifications.h"
#include "engine/services/Services.h"

namespace engine {
namespace {

// Covers how shares become files and how notifications fall due and reach notify-send. Both work
// in two steps: Share or Schedule takes the request, and Pump delivers the answer or shows the
// notification. Time is supplied by the tests, through the clock installed in Services for file
// names and through a function given to the notifications, so no test waits for a delay to pass.
// These bytes, a PNG signature and the start of its header chunk, are enough for the share sheet
// to take them as an image.
const std::vector<std::uint8_t> kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};

class ShareSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock->Set(CivilTime{2024, 1, 5, 14, 22, 33, 17});
    Services::UseClock(clock);
  }
  // Services outlives the fixture, so the clock is taken out again before the next test.
  void TearDown() override { Services::UseClock(nullptr); }

  testing::CapturedLog log;
  testing::TempDir dir;
  std::shared_ptr<RecordingClock> clock = std::make_shared<RecordingClock>();
};

TEST_F(ShareSheetTest, WritesImageAndTextUnderTimeNamesAndAnswersAtPump) {
  DesktopShareSheet sheet(dir.path());
  std::vector<ShareResult> results;
  // The text holds path parts on purpose: it may appear in the file's content, while the file
  // names come from the clock alone. 14:22:33 and 17 ms give "142233-017".
  sheet.Share({"I placed #1 ../../etc/passwd", kPng, 10, 20}, [&](const ShareResult& r) { results.push_back(r); });
  sheet.Share({"again", kPng}, [&](const ShareResult& r) { results.push_back(r); });
  EXPECT_TRUE(results.empty());
  sheet.Pump();
  ASSERT_EQ(results.size(), 2u);

  EXPECT_TRUE(results[0].completed);
  EXPECT_EQ(results[0].imagePath, dir.path() / "share-20240105-142233-017.png");
  EXPECT_EQ(results[0].textPath, dir.path() / "share-20240105-142233-017.txt");
  EXPECT_EQ(testing::ReadFile(results[0].textPath), "I placed #1 ../../etc/passwd");
  const std::string png = testing::ReadFile(results[0].imagePath);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.end()), kPng);
  // Same millisecond: the second share gets its own names instead of overwriting the first.
  EXPECT_EQ(results[1].imagePath, dir.path() / "share-20240105-142233-017-1.png");
  // Two shares with an image and a text each leave exactly four files, so no temporary file stays
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);
}

TEST_F(ShareSheetTest, GuardsBadContentAndReportsTheConfiguredOutcome) {
  DesktopShareSheet sheet(dir.path());
  sheet.SetCompletes(false);
  std::vector<ShareResult> results;
  auto keep = [&](const ShareResult& r) { results.push_back(r); };
  // Bytes without a PNG signature are dropped with a log line, but the text is still shared and no
  // error is set. completed is false only because of SetCompletes.
  sheet.Share({"text only", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}}, keep);  // not a PNG
  // With neither text nor image there is nothing to write, and the answer carries an error.
  sheet.Share({"", {}}, keep);
  sheet.Pump();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].imagePath.empty());
  EXPECT_FALSE(results[0].textPath.empty());
  EXPECT_TRUE(results[0].error.empty());
  EXPECT_FALSE(results[0].completed);
  EXPECT_EQ(results[1].error, "nothing to share");
  EXPECT_NE(log.All().find("not a PNG"), std::string::npos);
}

TEST_F(ShareSheetTest, DefaultFolderIsSharesUnderTheStateDir) {
  Paths::SetStateDirOverride(dir.path() / "state");
  DesktopShareSheet sheet;
  ShareResult result;
  sheet.Share({"hi", kPng}, [&](const ShareResult& r) { result = r; });
  sheet.Pump();
  // The override is static state, so it is lifted once Pump has run, before the next test can see
  // it.
  Paths::SetStateDirOverride({});
  EXPECT_EQ(result.imagePath.parent_path(), dir.path() / "state" / "shares");
  // The test made neither "state" nor "shares", so the share sheet has to create the folders.
  EXPECT_TRUE(std::filesystem::exists(result.imagePath));
}

class NotificationsTest : public ::testing::Test {
 protected:
  double now = 100;
  // The function reads `now` at each call, so a test moves time by assigning to it.
  RecordingNotifications notes{[this] { return now; }};
};

TEST_F(NotificationsTest, ShowsOnlyOnceTheDelayHasPassedInDueOrder) {
  // An id of 0 asks for a fresh one. With the clock at 100 the two fall due at 160 and 130.
  const int later = notes.Schedule({0, "later", "b", 60});
  const int sooner = notes.Schedule({0, "sooner", "a", 30});
  EXPECT_NE(later, sooner);
  notes.Pump();
  // Just short of 130, so neither may show. At 200 both are due in the same pump and come out by
  // due time, not in the order they were scheduled.
  now = 129.9;
  notes.Pump();
  EXPECT_TRUE(notes.shown().empty());
  now = 200;
  notes.Pump();
  ASSERT_EQ(notes.shown().size(), 2u);
  EXPECT_EQ(notes.shown()[0].title, "sooner");
  EXPECT_EQ(notes.shown()[1].title, "later");
  EXPECT_TRUE(notes.scheduled().empty());
  notes.Pump();
  EXPECT_EQ(notes.shown().size(), 2u);
}

TEST_F(NotificationsTest, CancelReplaceAndBadDelays) {
  notes.Schedule({7, "first", "", 10});
  // Scheduling a given id again replaces the waiting entry, so two remain, not three.
  notes.Schedule({7, "replacement", "", 20});
  notes.Schedule({0, "cancelled", "", 5});
  EXPECT_EQ(notes.scheduled().size(), 2u);
  EXPECT_TRUE(notes.Cancel(notes.scheduled()[1].notification.id));
  EXPECT_FALSE(notes.Cancel(999));
  // A NaN due time would compare false with any clock value and stay waiting, so a NaN delay, like
  // a negative one, has to count as due now.
  const int nan = notes.Schedule({0, "nan", "", std::numeric_limits<double>::quiet_NaN()});
  const int negative = notes.Schedule({0, "negative", "", -5});
  EXPECT_GT(nan, 7);  // fresh ids never reuse a given one
  EXPECT_GT(negative, nan);
  notes.Pump();
  ASSERT_EQ(notes.shown().size(), 2u);
  EXPECT_EQ(notes.shown()[0].title, "nan");
  now = 125;
  // The replacement was due at 100 + 20 = 120. Had the first entry survived, due at 110, four
  // would be shown.
  notes.Pump();
  ASSERT_EQ(notes.shown().size(), 3u);
  EXPECT_EQ(notes.shown()[2].title, "replacement");

  notes.Schedule({0, "a", "", 1});
  notes.Schedule({0, "b", "", 2});
  notes.CancelAll();
  // Far past both due times, so an unchanged count shows that CancelAll emptied the queue.
  now = 1000;
  notes.Pump();
  EXPECT_EQ(notes.shown().size(), 3u);
}

TEST(DesktopNotificationsTest, NotifySendGetsTitleAndTextAsPlainArguments) {
  testing::CapturedLog log;
  // Must exist before the pump that starts the program, since the name is looked up on PATH.
  testing::FakeProgram notifySend("notify-send");
  double now = 0;
  DesktopNotifications notes([&] { return now; });
  // The title looks like an option and the text like shell code. The "--" in the expected
  // arguments ends the options, so the title is not read as one, and both strings arrive unchanged
  // because no shell expands them.
  notes.Schedule({0, "-u critical", "$(touch pwned); `id` & rm -rf ~", 1});
  notes.Pump();
  EXPECT_FALSE(std::filesystem::exists(notifySend.argsFile()));
  now = 2;
  notes.Pump();
  const auto args = notifySend.WaitForArgs();
  EXPECT_EQ(args, (std::vector<std::string>{"--app-name=Marrowfell", "--", "-u critical",
                                            "$(touch pwned); `id` & rm -rf ~"}));
  // A shell would have run the touch command and left this file in the working directory.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
}  // namespace engine
