#include "kelmor/md5.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "kelmor/handle.h"
#include "support/files.h"
#include "support/hook.h"

namespace kelmor {
namespace {

TEST(md5, matches_known_digests) {
  using row = std::pair<std::string, const char*>;
  for (const auto& [message, digest] : {
           row{"", "d41d8cd98f00b204e9800998ecf8427e"},
           row{"abc", "900150983cd24fb0d6963f7d28e17f72"},
           row{std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
           row{std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
           row{std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
           row{std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
           row{std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8"},
       }) {
    EXPECT_EQ(md5(message).digest_hex(), digest) << message.size();
  }
}

TEST(md5, is_final_once_read) {
  md5 hash("ab");
  md5 copy = hash;
  hash.update("c", 1);
  EXPECT_EQ(hash.digest().size(), 16u);
  EXPECT_EQ(hash.digest_base64(), "kAFQmDzST7DWlj99KOF/cg");
  EXPECT_THROW(hash.update("d"), exception);
  EXPECT_EQ(copy.digest(), md5("ab").digest());
}

TEST(md5, does_not_depend_on_how_the_message_arrives) {
  const std::string message = support::noise(8193);
  const std::string whole = md5(message).digest();
  for (const std::size_t step : {1u, 63u, 64u, 136u}) {
    md5 hash;
    for (std::size_t at = 0; at < message.size(); at += step) hash.update(message.substr(at, step));
    EXPECT_EQ(hash.digest(), whole) << step;
  }

  const support::scratch_folder folder;
  for (const std::size_t size : {0u, 8192u, 8193u}) {
    support::write_bytes(folder / "file", message.substr(0, size));
    EXPECT_EQ(md5::from_file((folder / "file").string()).digest(),
              md5(message.substr(0, size)).digest());
  }
}

TEST(md5, refuses_a_file_that_it_cannot_read_whole) {
  const support::scratch_folder folder;
  const std::string file = (folder / "file").string();
  EXPECT_THROW(md5::from_file(file), exception);
  EXPECT_THROW(md5::from_file(folder.path().string()), exception);

  support::write_bytes(file, support::noise(20000));
  const support::failing<"_read", int(int, void*, unsigned)> second_read(-1, ERROR_CRC, 2);
  EXPECT_THROW(md5::from_file(file), exception);
}

TEST(text_hash, takes_bytes_as_signed) {
  EXPECT_EQ(polynomial_hash("AB", 0), 65u * 13 + 66);
  EXPECT_EQ(polynomial_hash("\xFF", 1), 12u);
  EXPECT_EQ(additive_hash("\xFF\xFF", 1), UINT64_MAX);
}

}  // namespace
}  // namespace kelmor
