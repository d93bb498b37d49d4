// A static text of a paragraph: 600 glyphs of a 60-glyph font, each outline 40 commands.
//   - the first instance: the text records walked and every outline drawn;
//   - a later instance: a copy of the first drawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "animation/AnimFontSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/AnimStaticTextSymbol.h"
#include "animation/records/RecordReaders.h"
#include "kit/core/Json.h"

namespace {

// Sizes of the generated font and text: 20 records of 30 glyphs make the paragraph's 600 glyphs,
// all drawn from 60 glyphs.
constexpr int GLYPH_COUNT = 60;
constexpr int OUTLINE_POINTS = 36;
constexpr int TEXT_RECORDS = 20;
constexpr int GLYPHS_PER_RECORD = 30;

// Builds the font record as JSON text: character codes 65 to 124, one per glyph, and for each
// glyph an outline list ending in 5.
std::string fontRecord() {
    std::string codes;
    std::string glyphs;
    for (int glyph = 0; glyph < GLYPH_COUNT; ++glyph) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "," + a temporary string.
        if (glyph) codes += ',';
        codes += std::to_string(65 + glyph);
        std::string outline = "1,0,1,8,0,0";
        for (int point = 1; point <= OUTLINE_POINTS; ++point) {
            // Points are spread by the multipliers and wrapped into 0..599 and -699..0. For glyph
            // 0, point 1 gives x 37 and y -53, which is written as ",7,740,-1060".
            const int x = (point * 37 + glyph * 11) % 600;
            const int y = -((point * 53 + glyph * 7) % 700);
            // Odd points append three numbers and even points five, the extra two being half the
            // final pair.
            outline += point % 2 ? ",7," + std::to_string(x * 20) + "," + std::to_string(y * 20)
                                 : ",4," + std::to_string(x * 10) + "," + std::to_string(y * 10) + "," +
                                       std::to_string(x * 20) + "," + std::to_string(y * 20);
        }
        glyphs += std::string(glyph ? "," : "") + "[" + outline + ",5]";
    }
    return R"({"type":3,"id":1,"codes":[)" + codes + R"(],"glyphs":[)" + glyphs + "]}";
}

// Each record picks 30 glyph indices as (record * 7 + index) % 60, so record 8, index 5 gives 1.
// Every glyph advances by 200, and the offset's second value grows by 500 per record.
std::string staticTextRecord() {
    std::string records;
    for (int record = 0; record < TEXT_RECORDS; ++record) {
        std::string glyphs;
        std::string advances;
        for (int index = 0; index < GLYPHS_PER_RECORD; ++index) {
            if (index) glyphs += ',';
            glyphs += std::to_string((record * 7 + index) % GLYPH_COUNT);
            advances += std::string(index ? "," : "") + "200";
        }
        records += std::string(record ? "," : "") + R"({"fontID":1,"color":-16777216,"fontHeight":400,"offset":[0,)" +
                   std::to_string(record * 500) + R"(],"glyphs":[)" + glyphs + R"(],"advances":[)" + advances + "]}";
    }
    return R"({"type":6,"id":2,"matrix":[1,0,0,1,200,200],"records":[)" + records + "]}";
}

struct TextFixture {
    TextFixture()
        : library(anim::AnimLibrary::create("bench", std::nullopt)), textData(core::json::parse(staticTextRecord())) {
        // Engages the library's symbol map and stores the font under id 1, the fontID every text
        // record names.
        library->symbols.emplace();
        (*library->symbols)[1] = anim::readFontRecord(core::json::parse(fontRecord()));
    }
    anim::AnimLibraryPtr library;
    core::Value textData;
};

void BM_StaticTextFirstInstance(benchmark::State& state) {
    TextFixture fixture;
    for (auto _ : state) {
        // The record is read again each iteration so that every object comes from a fresh symbol,
        // as the first instance of its text.
        const auto text = anim::readStaticTextRecord(fixture.textData);
        benchmark::DoNotOptimize(text->_createObject(fixture.library));
    }
}
BENCHMARK(BM_StaticTextFirstInstance);

void BM_StaticTextLaterInstance(benchmark::State& state) {
    TextFixture fixture;
    const auto text = anim::readStaticTextRecord(fixture.textData);
    // One object is made before timing, so the loop measures only later instances of the same
    // symbol.
    text->_createObject(fixture.library);
    for (auto _ : state) benchmark::DoNotOptimize(text->_createObject(fixture.library));
}
BENCHMARK(BM_StaticTextLaterInstance);

}  // namespace

BENCHMARK_MAIN();
