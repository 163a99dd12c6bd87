// The icon catalogue: the built-in table's header, counts and order, lookups
// by name and alias, the drawings that came out of the SVG conversion, and the
// refusals of the table reader.
#include "lumivale/core/geometry/icons.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>

namespace lumivale::core {
namespace {

// First in the file so that, run alone (as ctest runs each test), the threads
// race to build the catalogue.
TEST(IconsBuiltin, first_use_from_many_threads_sees_one_catalogue) {
  std::vector<const Icon*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = icon_by_name("x"); });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (const Icon* icon : seen) EXPECT_EQ(icon, seen[0]);
}

TEST(IconsBuiltin, header_counts_and_order) {
  const IconTable& table = icon_catalogue();
  EXPECT_EQ(table.source, "lucide");
  EXPECT_EQ(table.version, "1.40.0");
  EXPECT_EQ(table.license, "ISC");
  EXPECT_EQ(table.icons.size(), 1799u);
  EXPECT_EQ(table.aliases.size(), 258u);
  EXPECT_NE(builtin_icon_table_text().find("icons=1799 aliases=258"), std::string_view::npos);

  const auto names = icon_names();
  ASSERT_EQ(names.size(), 1799u);
  EXPECT_EQ(names.front(), "a-arrow-down");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  for (const auto& [alias, target] : table.aliases) {
    EXPECT_TRUE(table.icons.contains(target)) << alias << " -> " << target;
    EXPECT_FALSE(table.icons.contains(alias)) << alias;
  }
  for (const auto& [name, icon] : table.icons) {
    EXPECT_FALSE(icon.commands.empty()) << name;
    EXPECT_LE(name.size(), 35u);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    })) << name;
  }
}

// The text itself, not just the maps: icon lines first in byte order of their
// names, each once, then the aliases in the same order.
TEST(IconsBuiltin, table_lines_stand_in_order) {
  std::string_view text = builtin_icon_table_text();
  std::string previous_icon, previous_alias;
  bool in_aliases = false;
  std::size_t icons = 0, aliases = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    ASSERT_NE(end, std::string_view::npos) << "the table ends with a line feed";
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.empty() || line.starts_with('#')) continue;
    const auto tab = line.find('\t');
    const std::string name(line.substr(0, tab));
    if (line[tab + 1] == '=') {
      in_aliases = true;
      EXPECT_LT(previous_alias, name);
      previous_alias = name;
      ++aliases;
    } else {
      EXPECT_FALSE(in_aliases) << name << " stands after the aliases";
      EXPECT_LT(previous_icon, name);
      previous_icon = name;
      ++icons;
    }
  }
  EXPECT_EQ(icons, 1799u);
  EXPECT_EQ(aliases, 258u);
}

TEST(IconsBuiltin, lookups_by_name_and_alias) {
  const Icon* current = icon_by_name("circle-alert");
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(icon_by_name("alert-circle"), current);
  EXPECT_EQ(canonical_icon_name("alert-circle"), "circle-alert");
  EXPECT_EQ(canonical_icon_name("circle-alert"), "circle-alert");
  EXPECT_EQ(icon_by_name("Circle-Alert"), nullptr);
  EXPECT_EQ(canonical_icon_name("Circle-Alert"), std::nullopt);
  EXPECT_TRUE(icon_tags("no-such-icon").empty());

  const auto tags = icon_tags("alert-circle");
  EXPECT_NE(std::find(tags.begin(), tags.end(), "warning"), tags.end());
  const auto a_arrow = icon_tags("a-arrow-down");
  EXPECT_EQ(std::vector<std::string_view>(a_arrow.begin(), a_arrow.end()),
            (std::vector<std::string_view>{"letter", "font size", "text", "formatting", "smaller"}));
}

// An icon's drawing as polylines in grid units (0..24), curves sampled finely.
using Polyline = std::vector<std::pair<double, double>>;

std::vector<Polyline> trace(const Icon& icon) {
  std::vector<Polyline> lines;
  double x = 0, y = 0, start_x = 0, start_y = 0;
  auto to = [&](double px, double py) {
    if (lines.empty()) lines.push_back({{x * 24, y * 24}});
    lines.back().emplace_back(px * 24, py * 24);
  };
  for (const PathCommand& command : icon.commands) {
    if (const auto* move = std::get_if<MoveTo>(&command)) {
      x = start_x = move->x, y = start_y = move->y;
      lines.push_back({{x * 24, y * 24}});
    } else if (const auto* line = std::get_if<LineTo>(&command)) {
      to(line->x, line->y);
      x = line->x, y = line->y;
    } else if (const auto* cubic = std::get_if<CubicTo>(&command)) {
      for (int i = 1; i <= 64; ++i) {
        const double t = i / 64.0, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        to(a * x + b * cubic->x1 + c * cubic->x2 + d * cubic->x, a * y + b * cubic->y1 + c * cubic->y2 + d * cubic->y);
      }
      x = cubic->x, y = cubic->y;
    } else {
      to(start_x, start_y);
      x = start_x, y = start_y;
    }
  }
  return lines;
}

struct Box {
  double left = std::numeric_limits<double>::infinity(), top = left;
  double right = -left, bottom = -left;
};

Box bounds(const std::vector<Polyline>& lines) {
  Box box;
  for (const auto& line : lines) {
    for (auto [x, y] : line) {
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

double distance_to(const std::vector<Polyline>& lines, double x, double y) {
  double best = std::numeric_limits<double>::infinity();
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto [ax, ay] = line[i];
      const auto [bx, by] = line[i + 1 < line.size() ? i + 1 : i];
      const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
      const double t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
    }
  }
  return best;
}

// What the SVG elements of a few icons cover, worked out from their geometry:
// a conversion that mishandled arcs (flags, radii) or circles would miss.
TEST(IconsBuiltin, circles_arcs_and_rounded_corners_keep_their_geometry) {
  const double r45 = std::sqrt(0.5);
  struct Case {
    std::string_view name;
    Box box;
    std::vector<std::pair<double, double>> on_outline;
    std::vector<std::pair<double, double>> off_outline;
  };
  const std::vector<Case> cases = {
      // <circle cx=12 cy=12 r=10>
      {"circle", {2, 2, 22, 22}, {{12 + 10 * r45, 12 + 10 * r45}, {12 - 10 * r45, 12 - 10 * r45}}, {{22, 22}}},
      // <rect x=3 y=3 width=18 height=18 rx=2>: rounded, not cut or square corners
      {"square", {3, 3, 21, 21}, {{5 - 2 * r45, 5 - 2 * r45}, {19 + 2 * r45, 19 + 2 * r45}, {12, 3}}, {{3, 3}, {4, 4}}},
      // M21 12 a9 9 0 1 1 -6.219-8.56: the large clockwise arc round the bottom
      {"loader-circle",
       {3, 3, 21, 21},
       {{12, 21}, {3, 12}, {12, 3}, {12 + 9 * r45, 12 + 9 * r45}},
       {{12 + 9 * r45, 12 - 9 * r45}}},
      // <ellipse cx=12 cy=5 rx=9 ry=3> over elliptical arcs A9 3 down to y = 22
      {"database", {3, 2, 21, 22}, {{12, 2}, {12, 8}, {12, 22}, {12, 15}, {12 + 9 * r45, 5 + 3 * r45}}, {{12, 12}}},
  };
  for (const auto& c : cases) {
    const Icon* icon = icon_by_name(c.name);
    ASSERT_NE(icon, nullptr) << c.name;
    const auto points = trace(*icon);
    const Box box = bounds(points);
    EXPECT_NEAR(box.left, c.box.left, 0.01) << c.name;
    EXPECT_NEAR(box.top, c.box.top, 0.01) << c.name;
    EXPECT_NEAR(box.right, c.box.right, 0.01) << c.name;
    EXPECT_NEAR(box.bottom, c.box.bottom, 0.01) << c.name;
    for (auto [x, y] : c.on_outline) EXPECT_LT(distance_to(points, x, y), 0.02) << c.name << " at " << x << "," << y;
    for (auto [x, y] : c.off_outline) EXPECT_GT(distance_to(points, x, y), 0.5) << c.name << " at " << x << "," << y;
  }
}

// ---- The reader, on small tables ------------------------------------------------

constexpr std::string_view header = "# source=test version=9 license=MIT icons=1 aliases=0\n";

TEST(IconsParse, drawings_tags_aliases_and_line_ends) {
  const std::string text = std::string("# made by hand\r\n") + std::string(header) +
                           "\n"
                           "tri\tshape,,pointy\tM 2 16 L 6 6 Z\textra ignored\r\n"
                           "blank\t\tC 0 0 24 24 12 12\n"
                           "tri\tnewer\tM \f0  0\n"
                           "old-tri\t=tri\n"
                           "dangling\t=missing";
  auto table = parse_icon_table(text);
  ASSERT_TRUE(table) << table.error().debug();
  EXPECT_EQ(table->source, "test");
  EXPECT_EQ(table->version, "9");
  EXPECT_EQ(table->license, "MIT");

  // The later "tri" line wins; its drawing words are split at any blank run.
  const Icon* tri = table->find("old-tri");
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->tags, (std::vector<std::string_view>{"newer"}));
  EXPECT_EQ(tri->commands, (std::vector<PathCommand>{MoveTo{0, 0}}));

  const Icon& blank = table->icons.at("blank");
  EXPECT_EQ(blank.tags, (std::vector<std::string_view>{""}));
  EXPECT_EQ(blank.commands, (std::vector<PathCommand>{CubicTo{0, 0, 1, 1, 0.5, 0.5}}));

  EXPECT_EQ(table->canonical_name("dangling"), "missing");  // not checked
  EXPECT_EQ(table->find("dangling"), nullptr);
  EXPECT_TRUE(table->tags("dangling").empty());
}

TEST(IconsParse, drawing_in_the_unit_box) {
  const std::string text = std::string(header) + "i\tt\tM 2 16 L 6 6 Z\n";
  auto table = parse_icon_table(text);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->icons.at("i").commands,
            (std::vector<PathCommand>{MoveTo{2.0 / 24, 16.0 / 24}, LineTo{0.25, 0.25}, Close{}}));
  EXPECT_EQ(table->icons.at("i").tags, (std::vector<std::string_view>{"t"}));
}

TEST(IconsParse, refusals) {
  const std::string h(header);
  struct Case {
    std::string text;
    std::string display;
    std::size_t line;
  };
  const std::vector<Case> cases = {
      {"# source=x license=ISC\n", "icon table header: missing version", 1},
      {"# source=x version=1\n", "icon table header: missing license", 1},
      {h + "lonely\n", "icon table: lonely: missing field", 2},
      {h + "old\t=new\tthird\n", "icon table: old: malformed line", 2},
      {h + "nodrawing\ttags\n", "icon table: nodrawing: malformed line", 2},
      {h + "\ni\tt\tM 1 1 Q 2 2\n", "icon spec: unknown op Q", 3},
      {h + "i\tt\tm 1 1\n", "icon spec: unknown op m", 2},
      {h + "i\tt\tM 1\n", "icon spec: expected a coordinate", 2},
      {h + "i\tt\tC 1 2 3 4 5 six\n", "icon spec: expected a coordinate", 2},
      {h + "i\tt\tL 1 1x\n", "icon spec: expected a coordinate", 2},
      {"i\tt\tM 1 1\n", "icon table: missing the source header", 1},
      {"", "icon table: missing the source header", 0},
  };
  for (const auto& c : cases) {
    auto table = parse_icon_table(c.text);
    ASSERT_FALSE(table) << c.text;
    EXPECT_EQ(table.error().display(), c.display) << c.text;
    EXPECT_EQ(table.error().line, c.line) << c.text;
  }
}

}  // namespace
}  // namespace lumivale::core
