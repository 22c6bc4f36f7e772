// A process killed in the middle of writing: every write it finished is there after reopening,
// and no value is half written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/storage/sqlite/SqliteStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace fc {
namespace {

using storagetest::TempDir;

std::string KeyFor(uint32_t i) { return "item/" + std::to_string(i); }

// Sizes from a few hundred bytes to tens of pages, so a kill can land inside a multi-page write.
// The index leads the value so a stored value tells which write it came from.
std::string ValueFor(uint32_t i) {
  std::string value = "#" + std::to_string(i) + "#";
  const size_t size = 200 + (i * 7919u) % 90000u;
  uint32_t x = i * 2654435761u + 1;
  while (value.size() < size) {
    x = x * 1664525u + 1013904223u;
    value += static_cast<char>(x >> 24);
  }
  return value;
}

// The index a value claims to come from, or -1 when it does not start like one of ours.
long IndexOf(const std::string& value) {
  if (value.size() < 3 || value[0] != '#') return -1;
  size_t end = value.find('#', 1);
  if (end == std::string::npos) return -1;
  return std::strtol(value.substr(1, end - 1).c_str(), nullptr, 10);
}

// The child: write item after item, each also overwriting "last", and report each index to the
// parent only once both writes have returned. Never returns; leaves by _exit so nothing of the
// test framework runs in the child.
[[noreturn]] void WriteUntilKilled(const std::string& path, int out, uint32_t first) {
  auto store = SqliteStore::Open(path);
  if (!store) _exit(3);
  for (uint32_t i = first;; ++i) {
    const std::string value = ValueFor(i);
    if (!store->Set(KeyFor(i), value) || !store->Set("last", value)) _exit(4);
    if (write(out, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
  }
}

bool ReadMarker(int in, uint32_t* marker) {
  auto* bytes = reinterpret_cast<char*>(marker);
  size_t got = 0;
  while (got < sizeof *marker) {
    ssize_t n = read(in, bytes + got, sizeof *marker - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

TEST(SqliteStoreKill, CompletedWritesSurviveSigkillAndNoValueIsTorn) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("store.db");
  std::set<uint32_t> completed;  // over all rounds

  // Several rounds on the same file: each reopens a database whose last writer was killed.
  const uint32_t killAfter[] = {25, 61, 140};
  for (uint32_t round = 0; round < std::size(killAfter); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const uint32_t first = round * 1000000u;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(path, fds[1], first);
    }
    close(fds[1]);

    uint32_t marker = 0, received = 0, lastReported = 0;
    while (received < killAfter[round] && ReadMarker(fds[0], &marker)) {
      completed.insert(marker);
      lastReported = marker;
      ++received;
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // What the child reported before it died is still in the pipe.
    while (ReadMarker(fds[0], &marker)) {
      completed.insert(marker);
      lastReported = marker;
    }
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended on its own with status " << status;
    ASSERT_GE(received, killAfter[round]);

    std::string error;
    auto store = SqliteStore::Open(path, &error);
    ASSERT_NE(store, nullptr) << error;
    for (uint32_t i : completed) {
      auto value = store->Get(KeyFor(i));
      ASSERT_TRUE(value.has_value()) << "completed write " << i << " is lost";
      ASSERT_EQ(*value, ValueFor(i)) << "completed write " << i << " is torn";
    }
    // Writes finished but not yet reported may be there too; whatever is there is whole.
    for (const auto& key : store->Keys()) {
      if (key == "after kill") continue;  // ours, from the round before
      auto value = store->Get(key);
      ASSERT_TRUE(value.has_value()) << key;
      long index = IndexOf(*value);
      ASSERT_GE(index, 0) << key << " holds a value that is not one of ours";
      ASSERT_EQ(*value, ValueFor(static_cast<uint32_t>(index))) << key << " is torn";
      if (key != "last") {
        ASSERT_EQ(key, KeyFor(static_cast<uint32_t>(index)));
      }
    }
    // "last" was overwritten by every write: it holds the last reported one or a later one.
    auto last = store->Get("last");
    ASSERT_TRUE(last.has_value());
    EXPECT_GE(IndexOf(*last), static_cast<long>(lastReported));
    // The recovered database takes writes again.
    EXPECT_TRUE(store->Set("after kill", "ok"));
  }
}

}  // namespace
}  // namespace fc
