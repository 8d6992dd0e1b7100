// A watched field reads as its value; every write, and only a write, moves the shared tally that the
// physics step reads to know whether any collider field may have changed.
#include "engine/core/Watched.h"

#include "engine/math/Vector.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;
using engine::Watched;
using engine::watchedWrites;

TEST(Watched, EveryWriteAndOnlyAWriteIsCounted)
{
    Watched<int> layer = 3;
    Watched<Vector3> size{Vector3(1, 2, 3)};
    const auto before = watchedWrites.load();

    int read = layer;
    EXPECT_EQ(read, 3);
    EXPECT_EQ(size->y, 2.0f);
    EXPECT_TRUE(size == Vector3(1, 2, 3));
    EXPECT_EQ(size.get() * 2.0f, Vector3(2, 4, 6));
    Watched<int> copy = layer; // a new field changes nothing already looked at
    EXPECT_EQ(static_cast<int>(copy), 3);
    EXPECT_EQ(watchedWrites.load(), before) << "reads and new fields are not writes";

    layer = 3; // the same value written is still a write
    EXPECT_EQ(watchedWrites.load(), before + 1);
    size = Vector3(4, 5, 6);
    EXPECT_EQ(watchedWrites.load(), before + 2);
    copy = layer;
    EXPECT_EQ(watchedWrites.load(), before + 3);
    EXPECT_EQ(size->x, 4.0f);
}

} // namespace
