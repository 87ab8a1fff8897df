/*
 * Tests the SQLite settings store on real files in temporary folders: typed values across a
 * reopen, a process killed while saving, file permissions, and a path that cannot be opened. A
 * changed value can be read back at once from the same store, but it reaches the file with Save or
 * when the store is destroyed. The tests therefore open the file again to see what was kept.
 */
#include "engine/settings/SqliteSettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives a test its own folder and removes it with everything inside at the end. mkdtemp writes the
// unique name into the text it is given, so that has to be a writable array and not a literal.
struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/ludo-settings-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
};

TEST(SqliteSettingsStore, KeepsTypedValuesAcrossReopenOnlyWhenSaved) {
    TempDir dir;
    fs::path file = dir.path / "settings.db";
    {
        auto s = SqliteSettingsStore::Open(file, nullptr);
        ASSERT_TRUE(s);
        s->SetInt("COINS", 150);
        s->SetFloat("SOUND_VOLUME", 0.5f);
        // Accented bytes, quotes and SQL words must come back unchanged, which holds only if the
        // text is stored as data and never becomes part of a statement.
        s->SetString("PLAYER_NAME", "Ana \xC3\xA9 'quoted'; DROP TABLE settings");
        s->SetString("GONE", "x");
        s->Save();
        // These two changes come after Save, so finding 200 and no GONE in the reopened file shows
        // that the destructor writes deletions as well as values.
        s->DeleteKey("GONE");
        s->SetInt("COINS", 200);
        EXPECT_EQ(s->GetInt("COINS"), 200);           // visible before saving
        EXPECT_EQ(s->GetFloat("COINS", 7.0f), 7.0f);  // another kind reads as the default
    }  // the destructor saves
    auto s = SqliteSettingsStore::Open(file, nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("COINS"), 200);
    EXPECT_FLOAT_EQ(s->GetFloat("SOUND_VOLUME", 1), 0.5f);
    EXPECT_EQ(s->GetString("PLAYER_NAME"), "Ana \xC3\xA9 'quoted'; DROP TABLE settings");
    EXPECT_FALSE(s->HasKey("GONE"));
    s->DeleteAll();
    s->SetInt("AFTER", 1);
    s->Save();
    // Closes the first store before the second opens; a plain assignment would open the new one
    // while the old one still held the file.
    s.reset();
    s = SqliteSettingsStore::Open(file, nullptr);
    EXPECT_FALSE(s->HasKey("COINS"));
    EXPECT_EQ(s->GetInt("AFTER"), 1);
}

// A writer killed at random moments must leave one whole saved generation behind, never a mix.
TEST(SqliteSettingsStore, SurvivesAProcessKilledWhileSaving) {
    TempDir dir;
    fs::path file = dir.path / "settings.db";
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto s = SqliteSettingsStore::Open(file, nullptr);
            // The child leaves with _exit, so it does not run the exit handlers or flush the
            // output buffers it copied from the test process.
            if (!s) _exit(3);
            // Goes on from the number found in the file, so each round builds on what the last
            // killed writer left. The loop has no end of its own; the child runs until it is
            // killed or a write fails.
            for (int g = s->GetInt("GEN") + 1;; ++g) {
                s->SetInt("GEN", g);
                s->SetString("GEN_TEXT", std::to_string(g));
                s->SetFloat("GEN_FLOAT", static_cast<float>(g));
                for (int k = 0; k < 20; ++k) s->SetString("PAD_" + std::to_string(k), std::string(200, 'a' + g % 26));
                s->Save();
                // The number is sent only after Save has returned, so whatever the parent reads
                // must already be in the file.
                if (write(fds[1], &g, sizeof g) != sizeof g) _exit(4);
            }
        }
        // With its own copy of the write end closed, the parent's read returns at end of file if
        // the child dies early, where it would otherwise block for ever.
        close(fds[1]);
        int saved = 0, g = 0;
        // The rounds wait for 5, 12, 19 and 26 reports, so the kill comes after a different amount
        // of work each time.
        for (int i = 0; i < 5 + round * 7; ++i)
            if (read(fds[0], &g, sizeof g) == sizeof g) saved = g;
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that it no longer holds the file when the
        // parent opens it.
        waitpid(pid, &status, 0);
        close(fds[0]);

        auto s = SqliteSettingsStore::Open(file, nullptr);
        ASSERT_TRUE(s);
        int gen = s->GetInt("GEN");
        // The child may have saved again after its last report was read, so a higher number is
        // fine, but a lower one means a finished save was lost.
        EXPECT_GE(gen, saved);
        // All values were derived from one number, so each must match gen; a save cut in half
        // would show text or padding from another generation.
        EXPECT_EQ(s->GetString("GEN_TEXT"), std::to_string(gen));
        EXPECT_EQ(s->GetFloat("GEN_FLOAT"), static_cast<float>(gen));
        EXPECT_EQ(s->GetString("PAD_19"), std::string(200, 'a' + gen % 26));
    }
}

TEST(SqliteSettingsStore, SecretsAreOwnerOnlyAndDataDirFollowsXdg) {
    TempDir dir;
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    auto data = UserDataDir("ludo-test", nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, dir.path / "ludo-test");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    auto fallback = UserDataDir("ludo-test", nullptr);
    ASSERT_TRUE(fallback);
    EXPECT_NE(fallback->string().find(".local/share/ludo-test"), std::string::npos);
    unsetenv("XDG_DATA_HOME");
    // The fallback lies outside the temporary folder, so TempDir would not remove it.
    fs::remove_all(*fallback);

    // The test never creates this folder itself, so opening a file in it relies on UserDataDir
    // having made it.
    fs::path secretsFile = *data / "secrets.db";
    { std::FILE* f = std::fopen(secretsFile.c_str(), "w"); std::fclose(f); }
    chmod(secretsFile.c_str(), 0644);  // a loose file from elsewhere is tightened
    auto stores = OpenUserStores(*data, nullptr);
    ASSERT_TRUE(stores);
    stores->secrets->SetString("PASSWORD", "hunter2");
    stores->secrets->Save();
    struct stat st {};
    ASSERT_EQ(stat(secretsFile.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode also holds. 0600
    // lets only the owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Secrets and settings are separate stores, so a password must not turn up in the ordinary
    // one.
    EXPECT_FALSE(stores->settings->HasKey("PASSWORD"));
}

TEST(SqliteSettingsStore, ReportsAnUnusableFile) {
    TempDir dir;
    std::string error;
    EXPECT_EQ(SqliteSettingsStore::Open(dir.path, &error), nullptr);  // a folder, not a file
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
