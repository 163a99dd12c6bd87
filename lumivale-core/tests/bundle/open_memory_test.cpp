// Memory of a bundle open: a deck.json of up to 8 MiB must open well inside the
// 256 MiB that a whole open may take, wherever a long value sits in it. Each
// input is opened in a child process, whose peak resident size is measured.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "lumivale/core/bundle/archive.hpp"
#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/json/writer.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMIVALE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LUMIVALE_SANITIZED 1
#endif
#endif

namespace lumivale::core {
namespace {

constexpr std::size_t deck_json_limit = 8u << 20;
constexpr long open_limit_kib = 256 * 1024;
constexpr std::string_view placeholder = "@@";

json::Value fixture_deck() {
  std::ifstream file(std::string(LUMIVALE_FIXTURES) + "/deck.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return *json::parse(text.str());
}

json::Object& first_slide(json::Value& deck) { return deck.as_object().find("slides")->as_array()[0].as_object(); }

json::Object& first_kind(json::Value& deck) {
  return first_slide(deck).find("elements")->as_array()[0].as_object().find("kind")->as_object();
}

json::Value object_of(std::initializer_list<std::pair<const char*, json::Value>> members) {
  json::Object object;
  for (const auto& [key, value] : members) object.insert(key, value);
  return json::Value(std::move(object));
}

// The fixture deck changed by `edit`, printed as deck.json, with `marker`
// replaced by `open`, then `unit` as often as fits in `size` bytes (or `count`
// times), then `close`.
std::string deck_json_with(const std::function<void(json::Value&)>& edit, std::string_view marker,
                           std::string_view open, std::string_view unit, std::string_view close, std::size_t size,
                           std::size_t count = 0) {
  json::Value deck = fixture_deck();
  edit(deck);
  const std::string printed = json::print(deck, json::Layout::Pretty);
  const std::size_t at = printed.find(marker);
  const std::size_t fixed = printed.size() - marker.size() + open.size() + close.size();
  if (count == 0) count = (size - fixed) / unit.size();
  std::string text = printed.substr(0, at);
  text.reserve(fixed + count * unit.size());
  text.append(open);
  for (std::size_t i = 0; i < count; ++i) text.append(unit);
  text.append(close).append(printed.substr(at + marker.size()));
  return text;
}

std::string bundle_of(const std::string& deck_json) {
  auto writer = ArchiveWriter::create();
  EXPECT_TRUE(writer);
  EXPECT_TRUE(writer->add("deck.json", deck_json, true));
  auto bytes = writer->finish();
  EXPECT_TRUE(bytes);
  return *bytes;
}

struct Opened {
  int status = -1;
  long peak_kib = 0;
};

Opened open_in_child(const std::string& bundle) {
  const pid_t child = fork();
  if (child == 0) _exit(read_bundle(bundle) ? 0 : 1);
  Opened opened;
  rusage usage{};
  if (child > 0 && wait4(child, &opened.status, 0, &usage) == child) opened.peak_kib = usage.ru_maxrss;
  return opened;
}

TEST(BundleOpenMemory, long_values_anywhere_in_deck_json) {
#ifdef LUMIVALE_SANITIZED
  GTEST_SKIP() << "sanitizers change the memory measured";
#endif
  const auto zeros = [](std::function<void(json::Value&)> edit) {
    return deck_json_with(edit, R"("@@")", "[0", ",0", "]", deck_json_limit);
  };
  const struct {
    const char* name;
    std::function<std::string()> deck_json;
  } cases[] = {
      {"an undeclared member of the deck holding a long array of zeros",
       [&] { return zeros([](json::Value& deck) { deck.as_object().insert("extra", placeholder); }); }},
      {"one key of an element kind given a million times",
       [] {
         return deck_json_with([](json::Value& deck) { first_kind(deck).insert("zz", placeholder); }, R"("zz": "@@")",
                               R"("k":0)", R"(,"k":1)", "", deck_json_limit, 999999);
       }},
      {"an undeclared member of an element kind",
       [&] { return zeros([](json::Value& deck) { first_kind(deck).insert("extra", placeholder); }); }},
      {"an element kind kept whole",
       [&] {
         return zeros([](json::Value& deck) {
           first_kind(deck).insert("type", "future");
           first_kind(deck).insert("extra", placeholder);
         });
       }},
      {"a slide template kept whole",
       [&] {
         return zeros([](json::Value& deck) {
           first_slide(deck).insert("template", object_of({{"extra", placeholder}}));
         });
       }},
      {"the value of a template override",
       [&] {
         return zeros([](json::Value& deck) {
           json::Value::Array overrides{object_of({{"key", "a"}, {"prop", "b"}, {"value", placeholder}})};
           json::Value binding = object_of({{"pack", "p"}, {"id", "t"}, {"overrides", std::move(overrides)}});
           first_slide(deck).insert("template", std::move(binding));
         });
       }},
      {"an undeclared member of a paragraph list",
       [&] {
         return zeros([](json::Value& deck) {
           first_kind(deck)
               .find("paragraphs")
               ->as_array()
               .push_back(object_of({{"list", object_of({{"kind", "bullet"}, {"extra", placeholder}})}}));
         });
       }},
  };
  for (const auto& c : cases) {
    std::string bundle;
    {
      const std::string deck_json = c.deck_json();
      ASSERT_LE(deck_json.size(), deck_json_limit) << c.name;
      ASSERT_GT(deck_json.size(), deck_json_limit / 2) << c.name;
      bundle = bundle_of(deck_json);
    }
    const Opened opened = open_in_child(bundle);
    ASSERT_TRUE(WIFEXITED(opened.status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(opened.status), 0) << c.name;
    EXPECT_LT(opened.peak_kib, open_limit_kib) << c.name;
  }
}

}  // namespace
}  // namespace lumivale::core
