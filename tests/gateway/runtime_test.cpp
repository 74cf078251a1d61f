// The C++ runtime inside the DLL: what it leaves in a host that frees the DLL, and its exceptions.
#include <thread>

#include "gateway/update_fixture.h"
#include "kelmor/format.h"
#include "support/thrown.h"

namespace support {
namespace {

std::size_t count_free_tls_indexes() {
  std::vector<DWORD> taken;
  for (DWORD index; (index = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(index);
  std::ranges::for_each(taken, TlsFree);
  return taken.size();
}

std::size_t count_heap_bytes() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
  GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  std::size_t bytes = 0;
  for (HANDLE heap : heaps) {
    HeapLock(heap);
    for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return bytes;
}

// Works on a copy of the DLL, since this program is linked to the original.
class freed_library : public update_test {
 protected:
  freed_library() {
    BRUX_Engine_Shutdown();
    write_bytes(copy, read_bytes(built("brux.dll")));
  }

  void load() { library = LoadLibraryW(copy.c_str()); }

  void free() {
    FreeLibrary(library);
    EXPECT_FALSE(is_loaded(copy));
  }

  // Initialises, updates and shuts down, and returns the status of the update.
  brux_status run(const std::wstring& source) {
    using taking_text = decltype(BRUX_Engine_Update);
    EXPECT_EQ(by_ordinal<taking_text>(4)(engine.c_str(), length_of(engine.native())), BRUX_OK);
    const brux_status status = by_ordinal<taking_text>(6)(source.c_str(), length_of(source));
    EXPECT_EQ(by_ordinal<brux_status()>(5)(), BRUX_OK);
    take_calls();
    return status;
  }

  static std::wstring url_of(const scripted_server& server) {
    return std::filesystem::path(server.url());
  }

  const std::string cut_off = serving("engine_2").substr(0, 1000);

 private:
  template <class Function>
  Function* by_ordinal(WORD ordinal) const {
    return std::bit_cast<Function*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)));
  }
  static uint32_t length_of(const std::wstring& text) { return static_cast<uint32_t>(text.size()); }

  const std::filesystem::path copy = folder / "copy.dll";
  HMODULE library = nullptr;
};

TEST_F(freed_library, leaves_nothing_behind_however_its_update_went) {
  using row = std::pair<std::string, brux_status>;
  for (const auto& [reply, status] : {
           row{serving("engine_2"), BRUX_OK},
           row{"HTTP/1.1 304 Not Modified\r\n\r\n", BRUX_E_NOT_MODIFIED},
           row{cut_off, BRUX_E_DOWNLOAD_FAILED},
           row{serving("engine_unsigned"), BRUX_E_UNTRUSTED},
           row{serving("engine_of_stranger"), engine_unknown_signer},
       }) {
    SCOPED_TRACE(status);
    const auto repeat = [&](std::size_t rounds) {
      const scripted_server server(reply);
      while (rounds--) {
        load();
        EXPECT_EQ(run(url_of(server)), status);
        free();
      }
    };
    repeat(3);
    const std::size_t indexes = count_free_tls_indexes();
    const int handles = count_open_handles();
    const std::size_t bytes = count_heap_bytes();

    constexpr std::size_t rounds = 10;
    repeat(rounds);
    EXPECT_LT(count_heap_bytes(), bytes + rounds * 1000);
    EXPECT_EQ(count_open_handles(), handles);
    EXPECT_EQ(count_free_tls_indexes(), indexes);
  }
}

TEST_F(freed_library, lets_the_threads_that_raised_in_it_end_before_or_after) {
  const scripted_server server(cut_off);
  const auto raise_within = [&] { EXPECT_EQ(run(url_of(server)), BRUX_E_DOWNLOAD_FAILED); };
  load();
  std::thread(raise_within).join();

  kelmor::event raised(false);
  kelmor::event freed(false);
  const std::jthread survivor([&] {
    raise_within();
    raised.set();
    freed.wait(INFINITE);
  });
  raised.wait(INFINITE);
  free();
  freed.set();
}

using exceptions = update_test;

// A guard catches a failed release, tries again, and raises the failure anew unless its thread has
// an exception under way. Here the others do, as each thread in turn lets one out of the DLL.
TEST_F(exceptions, of_many_threads_do_not_mix) {
  constexpr DWORD count = 16;
  BRUX_Engine_Shutdown();  // so that only our threads signal
  static thread_local DWORD error = 0;
  const HOOK(SetEvent) failure([](auto real, HANDLE event) {
    if (!error) return real(event);
    SetLastError(std::exchange(error, 0));
    return FALSE;
  });

  kelmor::event go(false);
  std::vector<std::jthread> threads;
  for (DWORD own = 1; own <= count; ++own) {
    threads.emplace_back([&, own] {
      error = own;
      go.wait(INFINITE);
      // Only the last of overlapping calls signals.
      EXPECT_EQ(THROWN(while (error) scan()), kelmor::format("[SetEvent returned 0x%08x]", own));
    });
  }
  go.set();
}

}  // namespace
}  // namespace support
