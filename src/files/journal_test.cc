// The journal's form: what is written is read back whole, and a text that
// is not whole and in its form, or that leads outside its folder, is read
// as no journal at all.
#include "journal.h"

#include <gtest/gtest.h>

#include "fingerprint.h"

namespace {

const std::string kFolder = "/media/disc";

// A sound journal with one step of each kind, which the tests below write, read back and spoil.
// The spoiled cases search the text for these very values, so a value changed here must be changed
// there too.
ChangeJournal AJournal() {
  ChangeJournal journal{kFolder, 2049, 77, "the fixes were written", {}};
  ChangeStep renamed;
  renamed.kind = ChangeStep::kRenamed;
  renamed.path = "sub/my_setup.exe";
  // The percent sign and the spaces are escaped in the text, where this name stands as
  // 100%25%20my%20setup.exe. It shares the folder "sub" with the new name, as a rename must to be
  // read back.
  renamed.kept_as = "sub/100% my setup.exe";
  renamed.now.volume = 2049;
  renamed.now.index = 1234;
  renamed.now.size = 10;
  renamed.now.written = -5;  // before the platform's start of time
  ChangeStep replaced;
  replaced.kind = ChangeStep::kReplaced;
  replaced.path = "autorun.inf";
  replaced.kept_as = "autorun.inf.bak";
  replaced.now_fingerprint = FingerprintOf("new");
  // Octal 0100644 is 33188 in decimal, which is how the mode stands in the text and how a case
  // below finds it.
  replaced.was.mode = 0100644;
  replaced.was_fingerprint = FingerprintOf("old");
  ChangeStep removed;
  removed.kind = ChangeStep::kRemoved;
  // A file really named "-" must come back under that name, though a bare "-" is also how the text
  // says that a field holds nothing.
  removed.path = "-";
  // The first 32 characters of the journal's name are the stem of the folder's copies; a copy with
  // another stem is refused below.
  removed.kept_as = JournalName(kFolder).substr(0, 32) + "-1.kept";
  removed.in_state_folder = true;
  removed.was.owner = 65534;
  removed.was.written = 978307200000000000;
  removed.was_fingerprint = FingerprintOf("a launcher");
  ChangeStep made;
  made.kind = ChangeStep::kMade;
  made.path = "launch.exe";
  made.now_fingerprint = FingerprintOf("MZ");
  journal.steps = {renamed, replaced, removed, made};
  return journal;
}

TEST(JournalTest, WhatIsWrittenIsReadBackWhole) {
  ChangeJournal journal = AJournal(), read;
  std::string text = JournalText(journal);
  ASSERT_TRUE(ParseJournal(text, read)) << text;
  EXPECT_EQ(read.folder, journal.folder);
  EXPECT_EQ(read.action, journal.action);
  // Ends the test when the counts differ, as the loop indexes both lists by the size of one.
  ASSERT_EQ(read.steps.size(), journal.steps.size());
  for (size_t i = 0; i < read.steps.size(); ++i) {
    const ChangeStep &a = read.steps[i], &b = journal.steps[i];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.kept_as, b.kept_as);
    EXPECT_EQ(a.in_state_folder, b.in_state_folder);
    EXPECT_EQ(a.now.written, b.now.written);
    EXPECT_EQ(a.now.index, b.now.index);
    EXPECT_EQ(a.was.mode, b.was.mode);
    EXPECT_EQ(a.was.owner, b.was.owner);
    EXPECT_EQ(a.was.written, b.was.written);
    EXPECT_EQ(a.now_fingerprint, b.now_fingerprint);
    EXPECT_EQ(a.was_fingerprint, b.was_fingerprint);
  }
}

// Each text is the journal above with one thing wrong.
TEST(JournalTest, ATextNotWholeAndInItsFormIsNoJournal) {
  const std::string text = JournalText(AJournal());
  // Swaps the first match only, so `from` has to be long enough to hit the field that is meant.
  // Text that is not found fails the test by name, and the copy stays as it was, since replace()
  // at npos would throw.
  auto with = [&text](const std::string& from, const std::string& to) {
    std::string changed = text;
    size_t at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) changed.replace(at, from.size(), to);
    return changed;
  };
  std::string kept = JournalName(kFolder).substr(0, 32) + "-1.kept";
  // Several of these values would slip past a careless reader. 18446744073709551620 is 2^64 + 4
  // and would wrap to the right count, 4, in 64 bits; 4294967296 is 2^32 and would wrap to 0 in
  // 32. "100%2" is followed by "%20", so the second digit of the escape is a percent sign. In the
  // last case the 1 after the copy's name is `in_state_folder`, which must be set for a removed
  // file.
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"cut short", text.substr(0, text.size() - 1)},
      {"cut at a line", text.substr(0, text.find("step made"))},
      {"no end", with("end 4\n", "")},
      {"a step more than the end says", with("end 4", "end 3")},
      {"a count of -1", with("end 4", "end -1")},
      {"an overlong count", with("end 4", "end 18446744073709551620")},
      {"an escape cut in half", with("100%25", "100%2")},
      {"an escape of no digits", with("100%25", "100%G5")},
      {"an escape in small letters", with("100%25", "100%2f")},
      {"a size below zero", with(" 2049 1234 10 ", " 2049 1234 -10 ")},
      {"a size with a sign", with(" 2049 1234 10 ", " 2049 1234 +10 ")},
      {"an overlong size", with(" 2049 1234 10 ", " 2049 1234 99999999999999999999 ")},
      {"a mode beyond its bits", with(" 33188 ", " 4294967296 ")},
      {"a time of two signs", with(" -5 ", " --5 ")},
      {"a fingerprint cut short", with(FingerprintOf("new"), FingerprintOf("new").substr(1))},
      {"a fingerprint in capitals", with(FingerprintOf("new"), std::string(64, 'A'))},
      {"no fingerprint of what was made", with(FingerprintOf("MZ"), "-")},
      {"a word more", with("step made launch.exe", "step made launch.exe extra")},
      {"a kind unknown", with("step made", "step written")},
      {"another form", with("launch-undo 2", "launch-undo 1")},
      {"no folder", with("folder /media/disc", "folder -")},
      {"no place of the folder", with("folder /media/disc 2049 77", "folder /media/disc 2049")},
      {"a place of words", with("folder /media/disc 2049 77", "folder /media/disc 2049 x")},
      {"a path that climbs out", with("step made launch.exe", "step made ../launch.exe")},
      {"a path from the root", with("step made launch.exe", "step made /etc/launch.exe")},
      {"a path of an empty name", with("step made launch.exe", "step made sub//launch.exe")},
      {"a path through .", with("step made launch.exe", "step made ./launch.exe")},
      {"a rename from another folder",
       with("sub/100%25%20my%20setup.exe", "other/100%25%20my%20setup.exe")},
      {"a copy beside that is a path", with(" autorun.inf.bak ", " ../autorun.inf.bak ")},
      {"a copy kept for another folder", with(kept, "0123456789abcdef0123456789abcdef-1.kept")},
      {"a copy kept outside the state folder", with(kept, "../" + kept)},
      {"a copy removed kept beside", with(kept + " 1", kept + " 0")},
  };
  for (const auto& c : kCases) {
    ChangeJournal read;
    EXPECT_FALSE(ParseJournal(c.text, read)) << c.name << ":\n" << c.text;
  }
}

// Journals and copies are named by the folder, whole, as spelt: on the host
// two folders whose names differ by letter case alone are two.
TEST(JournalTest, AFolderNamesItsJournal) {
  EXPECT_NE(JournalName("/media/Disc"), JournalName("/media/disc"));
  EXPECT_EQ(JournalName("/media/disc"), JournalName("/media/disc"));
  // The stem of 32 characters that the copies share, and five more that end the journal's own
  // name.
  EXPECT_EQ(JournalName("/media/disc").size(), 32u + 5u);
  EXPECT_TRUE(IsPlainName(JournalName("/media/disc")));
}

}  // namespace
