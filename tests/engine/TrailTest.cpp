// The progress and error trail: marks continue a line, messages end it.
#include "engine/Trail.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ovt10;

namespace {

// Checks how the trail builds its lines. A mark is added to the open line, a message adds a blank
// and its text and then ends the line, and Close ends a line still open. The text is kept as CP866
// bytes and also goes to the stream, if there is one, as it is produced. Stop writes its message
// in the same way and then throws the code.
TEST(Trail, MarksContinueALineThatAMessageEnds)
{
    Trail trail(nullptr);
    trail.Message("Выполняется расчет сети");
    trail.Mark("  ***");
    trail.Message("rs1001");
    trail.Mark("***");
    trail.Mark("***rs1006");
    trail.Close();
    EXPECT_EQ(trail.Bytes(),
        " \x82\xEB\xAF\xAE\xAB\xAD\xEF\xA5\xE2\xE1\xEF \xE0\xA0\xE1\xE7\xA5\xE2 \xE1\xA5\xE2\xA8\r\n"
        "  *** rs1001\r\n"
        "******rs1006\r\n");
}

TEST(Trail, EchoesARecordUpToItsLastNonBlank)
{
    Trail trail(nullptr);
    trail.Message("x");
    trail.Echo("AC-50  ,,  junk   ");
    EXPECT_EQ(trail.Bytes(), " x\r\n AC-50  ,,  junk\r\n");
}

TEST(Trail, WritesThroughAsItGoes)
{
    auto stream = std::make_unique<std::ostringstream>();
    // The trail takes ownership of the stream; this pointer is valid only while the trail keeps
    // it.
    std::ostringstream* seen = stream.get();
    Trail trail(std::move(stream));
    trail.Mark("***");
    EXPECT_EQ(seen->str(), "***"); // flushed before the line ends
    trail.Close();
    trail.Message("dropped after close");
    EXPECT_EQ(trail.Bytes(), "***\r\n");
}

TEST(Trail, StopWritesTheMessageAndThrowsTheCode)
{
    Trail trail(nullptr);
    trail.Mark("***");
    try {
        Stop(trail, 4, "Задача снята по недостатку данных");
        FAIL();
    } catch (const EngineStop& stop) {
        EXPECT_EQ(stop.code, 4);
    }
    EXPECT_EQ(trail.Bytes().substr(0, 4), "*** ");
}

} // namespace
