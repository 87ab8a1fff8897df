#include "engine/settings/SqliteSettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/FaultInjectingVfs.h"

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

std::unique_ptr<SqliteSettingsStore> OpenStore(const fs::path& file, SqliteStoreOptions options = {}) {
    auto opened = SqliteSettingsStore::Open(file, options);
    EXPECT_TRUE(opened.ok()) << opened.status().ToString();
    return opened.ok() ? std::move(*opened) : nullptr;
}

TEST(SqliteSettingsStore, KeepsTypedValuesAcrossReopenOnlyWhenSaved) {
    TempDir dir;
    fs::path file = dir.path / "settings.db";
    {
        auto s = OpenStore(file);
        ASSERT_TRUE(s);
        s->SetInt("COINS", 150);
        s->SetFloat("SOUND_VOLUME", 0.5f);
        s->SetString("PLAYER_NAME", "Ana \xC3\xA9 'quoted'; DROP TABLE settings");
        s->SetString("GONE", "x");
        ASSERT_TRUE(s->Save().ok());
        s->DeleteKey("GONE");
        s->SetInt("COINS", 200);
        EXPECT_EQ(s->GetInt("COINS"), 200);           // visible before saving
        EXPECT_EQ(s->GetFloat("COINS", 7.0f), 7.0f);  // another kind reads as the default
    }  // the destructor saves
    auto s = OpenStore(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("COINS"), 200);
    EXPECT_FLOAT_EQ(s->GetFloat("SOUND_VOLUME", 1), 0.5f);
    EXPECT_EQ(s->GetString("PLAYER_NAME"), "Ana \xC3\xA9 'quoted'; DROP TABLE settings");
    EXPECT_FALSE(s->HasKey("GONE"));
    s->DeleteAll();
    s->SetInt("AFTER", 1);
    ASSERT_TRUE(s->Save().ok());
    s.reset();
    s = OpenStore(file);
    ASSERT_TRUE(s);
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
            auto opened = SqliteSettingsStore::Open(file);
            if (!opened.ok()) _exit(3);
            auto& s = *opened;
            for (int g = s->GetInt("GEN") + 1;; ++g) {
                s->SetInt("GEN", g);
                s->SetString("GEN_TEXT", std::to_string(g));
                s->SetFloat("GEN_FLOAT", static_cast<float>(g));
                for (int k = 0; k < 20; ++k) s->SetString("PAD_" + std::to_string(k), std::string(200, 'a' + g % 26));
                if (!s->Save().ok()) _exit(5);
                if (write(fds[1], &g, sizeof g) != sizeof g) _exit(4);
            }
        }
        close(fds[1]);
        int saved = 0, g = 0;
        for (int i = 0; i < 5 + round * 7; ++i)
            if (read(fds[0], &g, sizeof g) == sizeof g) saved = g;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);

        auto opened = SqliteSettingsStore::Open(file);
        ASSERT_TRUE(opened.ok()) << opened.status().ToString();
        auto& s = *opened;
        int gen = s->GetInt("GEN");
        EXPECT_GE(gen, saved);
        EXPECT_EQ(s->GetString("GEN_TEXT"), std::to_string(gen));
        EXPECT_EQ(s->GetFloat("GEN_FLOAT"), static_cast<float>(gen));
        EXPECT_EQ(s->GetString("PAD_19"), std::string(200, 'a' + gen % 26));
    }
}

TEST(SqliteSettingsStore, SecretsAreOwnerOnlyAndDataDirFollowsXdg) {
    TempDir dir;
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    auto data = UserDataDir("ludo-test");
    ASSERT_TRUE(data.ok()) << data.status().ToString();
    EXPECT_EQ(*data, dir.path / "ludo-test");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    auto fallback = UserDataDir("ludo-test");
    ASSERT_TRUE(fallback.ok()) << fallback.status().ToString();
    EXPECT_NE(fallback->string().find(".local/share/ludo-test"), std::string::npos);
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(*fallback);

    fs::path secretsFile = *data / "secrets.db";
    { std::FILE* f = std::fopen(secretsFile.c_str(), "w"); std::fclose(f); }
    chmod(secretsFile.c_str(), 0644);  // a loose file from elsewhere is tightened
    auto stores = OpenUserStores(*data);
    ASSERT_TRUE(stores.ok()) << stores.status().ToString();
    stores->secrets->SetString("PASSWORD", "hunter2");
    ASSERT_TRUE(stores->secrets->Save().ok());
    struct stat st {};
    ASSERT_EQ(stat(secretsFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(stores->settings->HasKey("PASSWORD"));
}

TEST(SqliteSettingsStore, ReportsAnUnusableFile) {
    TempDir dir;
    auto opened = SqliteSettingsStore::Open(dir.path);  // a folder, not a file
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.status().code(), StatusCode::kIoError);
    EXPECT_NE(opened.status().message().find(dir.path.string()), std::string::npos) << opened.status().ToString();

    // Another program's database under the settings' name is not read as settings.
    const fs::path foreign = dir.path / "foreign.db";
    { std::FILE* f = std::fopen(foreign.c_str(), "w"); std::fputs("not a database, only text", f); std::fclose(f); }
    auto other = SqliteSettingsStore::Open(foreign);
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.status().code(), StatusCode::kCorruption) << other.status().ToString();
}

// ---- Failure points: every file operation of a save or an open made to fail in turn ----

constexpr int kPads = 20;
std::string PadKey(int k) { return "PAD_" + std::to_string(k); }

// The keys the failure-point tests write, as one readable line.
std::string Dump(const SettingsStore& s) {
    std::string out;
    for (const char* key : {"COINS", "NAME", "GONE", "NEW"}) {
        if (!s.HasKey(key)) continue;
        out += std::string(key) + "=" + (key == std::string("COINS") ? std::to_string(s.GetInt(key)) : s.GetString(key)) + " ";
    }
    int pads = 0;
    char fill = '-';
    for (int k = 0; k < kPads; ++k)
        if (s.HasKey(PadKey(k))) {
            ++pads;
            fill = s.GetString(PadKey(k)).at(0);
        }
    return out + "pads=" + std::to_string(pads) + "x" + fill;
}

// What the player already has on disk. The pads spread a save over many pages, so it takes many
// file operations.
constexpr const char* kSaved = "COINS=100 NAME=first GONE=x pads=10xa";
void WriteSaved(const fs::path& file) {
    auto s = OpenStore(file);
    ASSERT_TRUE(s);
    s->SetInt("COINS", 100);
    s->SetString("NAME", "first");
    s->SetString("GONE", "x");
    for (int k = 0; k < 10; ++k) s->SetString(PadKey(k), std::string(3000, 'a'));
    ASSERT_TRUE(s->Save().ok());
    ASSERT_EQ(Dump(*s), kSaved);
}

// The saved state as a fresh reader sees it, through the ordinary file system.
std::string DurableDump(const fs::path& file) {
    auto reader = OpenStore(file);
    return reader ? Dump(*reader) : "(unreadable)";
}

struct ChangeCase {
    const char* name;
    void (*apply)(SettingsStore&);
    const char* after;  // Dump once the changes are saved
};

const ChangeCase kChangeCases[] = {
    {"Edits",
     [](SettingsStore& s) {
         s.SetInt("COINS", 200);
         s.SetString("NAME", "second");
         s.DeleteKey("GONE");
         s.SetString("NEW", "new");
         for (int k = 0; k < kPads; ++k) s.SetString(PadKey(k), std::string(3000, 'b'));
     },
     "COINS=200 NAME=second NEW=new pads=20xb"},
    {"ClearAndRewrite",
     [](SettingsStore& s) {
         s.DeleteAll();
         s.SetInt("COINS", 7);
         for (int k = 0; k < 5; ++k) s.SetString(PadKey(k), std::string(3000, 'c'));
     },
     "COINS=7 pads=5xc"},
};

class SaveFailurePoints : public ::testing::TestWithParam<ChangeCase> {};

// n = 0, 1, 2, ...: the n-th file operation of the save fails, until n lies past the last one.
// Each failing step must say so, leave the saved generation whole, keep the changes in memory, and
// give way to a retry that saves them.
TEST_P(SaveFailurePoints, EachFailingStepIsReportedChangesNothingSavedAndTheRetrySaves) {
    const ChangeCase& c = GetParam();
    FaultInjectingVfs vfs;
    int n = 0;
    for (;; ++n) {
        ASSERT_LT(n, 2000) << "the save never ran out of operations to fail";
        TempDir dir;
        const fs::path file = dir.path / "settings.db";
        WriteSaved(file);
        auto store = OpenStore(file, {.vfs = vfs.name()});
        ASSERT_TRUE(store);
        c.apply(*store);
        vfs.FailNth(n);
        const Status saved = store->Save();
        vfs.Disarm();
        if (vfs.failed() == 0) {
            ASSERT_TRUE(saved.ok()) << saved.ToString();
            EXPECT_EQ(DurableDump(file), c.after);
            break;
        }
        ASSERT_FALSE(saved.ok()) << "step " << n << " failed and the save said ok";
        EXPECT_EQ(saved.code(), StatusCode::kIoError) << "step " << n << ": " << saved.ToString();
        EXPECT_EQ(DurableDump(file), kSaved) << "step " << n << ": " << saved.ToString();
        EXPECT_EQ(Dump(*store), c.after) << "step " << n << ": the changes must stay pending";
        const Status retried = store->Save();
        ASSERT_TRUE(retried.ok()) << "step " << n << ": " << retried.ToString();
        EXPECT_EQ(DurableDump(file), c.after) << "step " << n;
    }
    EXPECT_GE(n, 5) << "a save of many pages passes through several file operations";
}

INSTANTIATE_TEST_SUITE_P(Changes, SaveFailurePoints, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

// The same walk over opening: of the player's existing file, and of a first start's new one.
TEST(OpenFailurePoints, EachFailingStepIsReportedAndHarmsNothingSaved) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing file" : "new file");
        const std::string expected = existing ? kSaved : "pads=0x-";
        FaultInjectingVfs vfs;
        int n = 0;
        for (;; ++n) {
            ASSERT_LT(n, 2000) << "opening never ran out of operations to fail";
            TempDir dir;
            const fs::path file = dir.path / "settings.db";
            if (existing) WriteSaved(file);
            vfs.FailNth(n);
            auto opened = SqliteSettingsStore::Open(file, {.vfs = vfs.name()});
            vfs.Disarm();
            if (vfs.failed() == 0) {
                ASSERT_TRUE(opened.ok()) << opened.status().ToString();
                EXPECT_EQ(Dump(**opened), expected);
                break;
            }
            ASSERT_FALSE(opened.ok()) << "step " << n << " failed and the open said ok";
            EXPECT_EQ(opened.status().code(), StatusCode::kIoError) << "step " << n << ": " << opened.status().ToString();
            EXPECT_EQ(DurableDump(file), expected) << "step " << n;
        }
        EXPECT_GE(n, 2);
    }
}

// ---- The engine's retries of a failed save ----

class EngineSaveRetry : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSaved(file);
        engine.SetSettings(OpenStore(file, {.vfs = vfs.name()}));
        previousSink = Log::SetSink([this](LogLevel level, std::string_view line) {
            (level == LogLevel::Error ? errors : others).emplace_back(line);
        });
        engine.settings().SetInt("COINS", 300);
    }
    void TearDown() override { Log::SetSink(std::move(previousSink)); }

    // Steps frames until no retry is due; returns how many it took.
    int FramesUntilSettled(int limit) {
        int frames = 0;
        while (engine.settings().retryPending() && frames < limit) {
            engine.Step(1.0 / 60);
            ++frames;
        }
        return frames;
    }

    TempDir dir;
    fs::path file = dir.path / "settings.db";
    FaultInjectingVfs vfs;  // outlives the engine's store
    Engine engine;
    std::vector<std::string> errors, others;
    Log::Sink previousSink;
};

TEST_F(EngineSaveRetry, AFailedSaveIsLoggedOnceAndRetriedByTheFrameLoopUntilTheDiskTakesIt) {
    vfs.FailNth(0, FaultInjectingVfs::kChanges, /*sticky=*/true);  // the disk is full
    const Status saved = engine.settings().Save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.code(), StatusCode::kIoError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("io_error"), std::string::npos) << errors[0];
    EXPECT_TRUE(engine.settings().retryPending());

    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_GE(engine.settings().retries(), 3) << "the loop keeps trying while the disk is full";
    EXPECT_TRUE(engine.settings().retryPending());
    EXPECT_EQ(DurableDump(file), kSaved);
    EXPECT_EQ(errors.size(), 1u) << "one failure, one error line";

    vfs.Disarm();  // space is freed
    FramesUntilSettled(RetryingSettingsStore::kMaxWaitFrames + 1);
    EXPECT_FALSE(engine.settings().retryPending());
    EXPECT_EQ(DurableDump(file), "COINS=300 NAME=first GONE=x pads=10xa");
    ASSERT_FALSE(others.empty());
    EXPECT_NE(others.back().find("saved again"), std::string::npos) << others.back();
}

TEST_F(EngineSaveRetry, RetriesAreBoundedAndTheNextSaveStartsAgainWithNothingLost) {
    vfs.FailNth(0, FaultInjectingVfs::kChanges, /*sticky=*/true);
    ASSERT_FALSE(engine.settings().Save().ok());
    const int bound = RetryingSettingsStore::kMaxRetries * RetryingSettingsStore::kMaxWaitFrames;
    const int frames = FramesUntilSettled(bound + 1);
    EXPECT_LE(frames, bound);
    EXPECT_FALSE(engine.settings().retryPending()) << "the retries give up";
    EXPECT_EQ(engine.settings().retries(), RetryingSettingsStore::kMaxRetries);
    ASSERT_EQ(errors.size(), 2u) << "the failure and the giving up";
    EXPECT_NE(errors[1].find("stay in memory"), std::string::npos) << errors[1];
    EXPECT_EQ(DurableDump(file), kSaved);
    EXPECT_EQ(engine.settings().GetInt("COINS"), 300);

    vfs.Disarm();
    engine.settings().SetString("NAME", "later");
    ASSERT_TRUE(engine.settings().Save().ok());
    EXPECT_EQ(DurableDump(file), "COINS=300 NAME=later GONE=x pads=10xa") << "the earlier change came along";
}

}  // namespace
}  // namespace engine
