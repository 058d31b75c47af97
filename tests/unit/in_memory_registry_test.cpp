// The in-memory registry keeps the Windows contract the readers rely on: sizes, errors,
// handles, case-insensitive names; and the test registry built on it removes keys and keeps
// read-only keys from write access as Windows does.
#include "tests/support/test_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace glyphery {
namespace {

// Pins down how the test registry answers the calls of RegistryApi. Before each test the fixture
// stores one five-byte value under SOFTWARE\Vendor\Tool, which also creates the two keys above it.
// The tests then open that path, query, close or remove it and compare the status codes with those
// of Windows. Handles come from Open or OpenKeyEx, and a test that counts them must close each one
// it opened.
class InMemoryRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(registry_.SetValue(kHkeyLocalMachine, "SOFTWARE\\Vendor\\Tool", "Path", kRegSz,
                                       std::string("C:\\x\0", 5)));
    }

    // Uses EXPECT because ASSERT needs a function returning void. A failed open is therefore
    // reported, but the test goes on with whatever handle was left in key.
    RegistryKey Open(const char* path, std::uint32_t access = kKeyRead) {
        RegistryKey key = 0;
        EXPECT_EQ(registry_.OpenKeyEx(kHkeyLocalMachine, path, 0, access, &key), kErrorSuccess);
        return key;
    }

    TestRegistry registry_;
};

TEST_F(InMemoryRegistryTest, QueryFollowsTheSizeContract) {
    const RegistryKey key = Open("software\\VENDOR\\tool");  // names compare without case
    std::uint32_t type = kRegNone;
    std::uint32_t size = 0;

    // No buffer: the size only.
    EXPECT_EQ(registry_.QueryValueEx(key, "PATH", nullptr, &type, nullptr, &size), kErrorSuccess);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(type, kRegSz);

    // A buffer one byte short: more data, and the size needed.
    std::array<std::uint8_t, 8> buffer{};
    // Claims half of the real buffer. The size goes in as capacity and comes out as bytes needed,
    // so the call turns 4 into 5.
    size = 4;
    EXPECT_EQ(registry_.QueryValueEx(key, "Path", nullptr, &type, buffer.data(), &size), kErrorMoreData);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buffer[0], 0);  // nothing written

    // Set again before the call, since the one before left 5 in it, which is the size of the data
    // and not the capacity of 8.
    size = static_cast<std::uint32_t>(buffer.size());
    EXPECT_EQ(registry_.QueryValueEx(key, "Path", nullptr, &type, buffer.data(), &size), kErrorSuccess);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 5), std::string("C:\\x\0", 5));

    EXPECT_EQ(registry_.QueryValueEx(key, "Missing", nullptr, &type, buffer.data(), &size),
              kErrorFileNotFound);
    // The reserved pointer itself must be null; pointing it at a zero is refused too.
    std::uint32_t reserved = 0;
    EXPECT_EQ(registry_.QueryValueEx(key, "Path", &reserved, &type, buffer.data(), &size),
              kErrorInvalidParameter);
    EXPECT_EQ(registry_.CloseKey(key), kErrorSuccess);
}

TEST_F(InMemoryRegistryTest, HandlesAreFreshAndCloseOnce) {
    const RegistryKey first = Open("SOFTWARE\\Vendor\\Tool");
    const RegistryKey second = Open("SOFTWARE\\Vendor\\Tool");
    EXPECT_NE(first, second);
    EXPECT_EQ(registry_.OpenHandleCount(), 2u);
    EXPECT_EQ(registry_.CloseKey(first), kErrorSuccess);
    // A closed handle stays invalid while another handle to the same key is open, so handles are
    // tracked one by one and not per key.
    EXPECT_EQ(registry_.CloseKey(first), kErrorInvalidHandle);
    EXPECT_EQ(registry_.OpenHandleCount(), 1u);

    std::uint32_t size = 0;
    EXPECT_EQ(registry_.QueryValueEx(first, "Path", nullptr, nullptr, nullptr, &size), kErrorInvalidHandle);
    EXPECT_EQ(registry_.CloseKey(second), kErrorSuccess);
    EXPECT_EQ(registry_.OpenHandleCount(), 0u);
}

TEST_F(InMemoryRegistryTest, KeysAboveAreCreatedAndRemovalTakesKeysBelow) {
    EXPECT_TRUE(registry_.HasKey(kHkeyLocalMachine, "SOFTWARE\\Vendor"));
    EXPECT_FALSE(registry_.HasKey(kHkeyCurrentUser, "SOFTWARE\\Vendor"));
    // "Vend" is the start of "Vendor" but not a key: paths match by whole components, not by
    // prefix.
    RegistryKey missing = 0;
    EXPECT_EQ(registry_.OpenKeyEx(kHkeyLocalMachine, "SOFTWARE\\Vend", 0, kKeyRead, &missing),
              kErrorFileNotFound);

    const RegistryKey stillOpen = Open("SOFTWARE\\Vendor\\Tool");
    EXPECT_TRUE(registry_.RemoveKey(kHkeyLocalMachine, "Software\\Vendor"));
    EXPECT_FALSE(registry_.HasKey(kHkeyLocalMachine, "SOFTWARE\\Vendor\\Tool"));
    EXPECT_TRUE(registry_.HasKey(kHkeyLocalMachine, "SOFTWARE"));

    // A key made again under the same name is not the one the old handle was opened on.
    registry_.SetValue(kHkeyLocalMachine, "SOFTWARE\\Vendor\\Tool", "Path", kRegSz, "new");
    std::uint32_t size = 0;
    EXPECT_EQ(registry_.QueryValueEx(stillOpen, "Path", nullptr, nullptr, nullptr, &size), kErrorKeyDeleted);
    // The handle outlives its key. Queries through it fail, yet it still counts as open and has to
    // be closed.
    EXPECT_EQ(registry_.CloseKey(stillOpen), kErrorSuccess);
}

TEST_F(InMemoryRegistryTest, ReadOnlyKeyRefusesWriteAccessButNotReading) {
    ASSERT_TRUE(registry_.SetReadOnly(kHkeyLocalMachine, "SOFTWARE\\Vendor\\Tool"));
    RegistryKey key = 0;
    EXPECT_EQ(
        registry_.OpenKeyEx(kHkeyLocalMachine, "SOFTWARE\\Vendor\\Tool", 0, kKeyAllAccessSansDelete, &key),
        kErrorAccessDenied);
    // A refused open hands out no handle, so there is nothing to close before the next attempt.
    EXPECT_EQ(registry_.OpenHandleCount(), 0u);
    EXPECT_EQ(registry_.OpenKeyEx(kHkeyLocalMachine, "SOFTWARE\\Vendor\\Tool", 0, kKeyRead, &key),
              kErrorSuccess);
    EXPECT_EQ(registry_.CloseKey(key), kErrorSuccess);
    // Requests are recorded in order, the refused one included; the reader's tests depend on this
    // to see what access was asked for.
    EXPECT_EQ(registry_.RequestedAccess(), (std::vector<std::uint32_t>{kKeyAllAccessSansDelete, kKeyRead}));
}

TEST_F(InMemoryRegistryTest, MalformedPathsAreRefused) {
    // Each path has an empty component: before the first backslash, after the last, or between
    // two.
    for (const char* path : {"\\SOFTWARE", "SOFTWARE\\", "SOFTWARE\\\\Vendor"}) {
        EXPECT_FALSE(registry_.SetValue(kHkeyLocalMachine, path, "x", kRegSz, "y")) << path;
    }
    // 0x1234 is neither a root nor a handle that was opened, so both storing under it and opening
    // from it fail.
    EXPECT_FALSE(registry_.SetValue(0x1234, "SOFTWARE", "x", kRegSz, "y"));
    RegistryKey key = 0;
    EXPECT_EQ(registry_.OpenKeyEx(0x1234, "SOFTWARE", 0, kKeyRead, &key), kErrorInvalidHandle);
}

}  // namespace
}  // namespace glyphery
