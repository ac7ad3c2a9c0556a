#include "folder_names.h"

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

TEST(FolderNamesTest, FindsNamesWhateverTheirLetterCase) {
  TestFolder folder;
  folder.Write("Disc/Setup.EXE", "x");
  folder.MakeFolder("Disc/Docs");
  folder.Write("\u00DCberblick.exe", "x");
  FolderNames names(folder.Path());
  EXPECT_EQ(names.Find({"disc", "SETUP.exe"}).kind, NameKind::kFile);
  EXPECT_EQ(names.Find({"DISC", "docs"}).kind, NameKind::kFolder);
  EXPECT_EQ(names.Find({"disc", "setup.exe", "below"}).kind, NameKind::kNone);
  EXPECT_EQ(names.Find({"disc", "setup.com"}).kind, NameKind::kNone);
  EXPECT_EQ(names.Find({"disc", "setup.exe"}).path.filename().string(), "Setup.EXE");
  // Only a to z: other letters are told apart, as the launcher's rules say.
  EXPECT_EQ(names.Find({"\u00DCberblick.exe"}).kind, NameKind::kFile);
  EXPECT_EQ(names.Find({"\u00FCberblick.exe"}).kind, NameKind::kNone);
  EXPECT_TRUE(names.Listed());
}

TEST(FolderNamesTest, ListsEachFolderOnce) {
  TestFolder folder;
  folder.Write("a.exe", "x");
  FolderNames names(folder.Path());
  EXPECT_EQ(names.Find({"a.exe"}).kind, NameKind::kFile);
  folder.Write("b.exe", "x");  // after the folder was listed
  EXPECT_EQ(names.Find({"b.exe"}).kind, NameKind::kNone) << "the first listing stands";
}

TEST(FolderNamesTest, SaysWhenAFolderCannotBeListed) {
  TestFolder folder;
  FolderNames names(folder.Path() + "/gone");
  EXPECT_EQ(names.Find({"setup.exe"}).kind, NameKind::kNone);
  EXPECT_FALSE(names.Listed());
  EXPECT_EQ(names.FailedFolder(), folder.Path() + "/gone");
}

TEST(NormalPartsTest, WorksOutDotsAndRefusesToClimbOut) {
  std::vector<std::string> parts;
  ASSERT_TRUE(NormalParts("a\\.\\b/../c\\\\d", parts));
  EXPECT_EQ(parts, (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_FALSE(NormalParts("..\\x", parts));
  EXPECT_FALSE(NormalParts("a\\..\\..\\x", parts));
}

}  // namespace
