#include "lumivale/blob/blob.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace lumivale::blob {
namespace {

TEST(Blob, copies_share_bytes_and_id_new_buffers_take_new_ids) {
  Blob a = Blob::from_bytes({1, 2, 3});
  Blob b = a;
  Blob c = Blob::copy_of(a.bytes());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.data(), b.data());
  EXPECT_NE(a, c);
  EXPECT_GT(c.id(), a.id());
  EXPECT_TRUE(std::equal(a.bytes().begin(), a.bytes().end(), c.bytes().begin(), c.bytes().end()));
  EXPECT_EQ(Blob().id(), 0u);
  EXPECT_TRUE(Blob().empty());
}

TEST(Blob, ids_stay_unique_across_threads) {
  std::vector<std::vector<std::uint64_t>> seen(4);
  std::vector<std::thread> threads;
  for (auto& ids : seen)
    threads.emplace_back([&ids] {
      for (int i = 0; i < 1000; ++i) ids.push_back(next_blob_id());
    });
  for (auto& t : threads) t.join();
  std::set<std::uint64_t> all;
  for (auto& ids : seen) all.insert(ids.begin(), ids.end());
  EXPECT_EQ(all.size(), 4000u);
  EXPECT_EQ(all.count(0), 0u);
}

}  // namespace
}  // namespace lumivale::blob
