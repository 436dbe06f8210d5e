/*
 * Checks that an answer about one field changes the right row of a list holding the same field
 * name on two farms. The tests call the update functions directly on a model filled in SetUp and
 * read the rows back through field(). The database matters only for a dismissal that succeeds,
 * where it supplies the field's next issue.
 */
#include "core/store/memory_db.h"
#include "recommendations/follow_up_rows.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_rows.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

// Two rows of one field name on two farms, as the Interactive results may hold them, each with an open issue.
class FollowUpRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.connect());
        std::vector<ListRow> rows;
        for (const QString& plaas : {u"Farm A"_s, u"Farm B"_s}) {
            ListRow row;
            row.kind = RowKind::Field;
            row.groep = u"G"_s;
            row.plaas = plaas;
            FieldData field;
            field.land = u"Land 1"_s;
            field.authvar = u"0"_s;
            AssistantIssue issue;
            issue.id = u"98765432101"_s;
            // Too large for 32 bits, so a number cut short on its way would not match.
            issue.idNumber = 98765432101LL;
            issue.description = u"Probe offline"_s;
            issue.canDismiss = true;
            // Both rows start out waiting for the answer to a dismissal.
            issue.dismissing = true;
            field.issue = issue;
            row.data = field;
            rows.push_back(row);
        }
        model.reset(std::move(rows), ListGeometry{});
    }
    // Valid for field rows only, as field() is dereferenced unchecked.
    const FieldData& field(int row) { return *model.row(row).field(); }

    MemoryDatabase db;
    AanbevelingsModel model;
};

TEST_F(FollowUpRowsTest, AMarkerChangesOnlyTheRowOfItsFarm)
{
    // Group and farm are given in lower case and must still match "G" and "Farm B".
    setRowMarker(model, u"g"_s, u"farm b"_s, u"Land 1"_s, 4);
    EXPECT_EQ(field(0).authvar, u"0"_s);
    EXPECT_EQ(field(1).authvar, u"4"_s);
}

TEST_F(FollowUpRowsTest, ARefusalBringsTheIssueBackAndSuccessShowsTheNextOne)
{
    db.exec(u"insert into tblAssistant (id, groepnaam, plaasnaam, land, description, candismiss) "
            u"values (?, ?, ?, ?, ?, ?)"_s,
            {7, u"G"_s, u"Farm B"_s, u"Land 1"_s, u"Battery low"_s, u"1"_s});
    // Both rows carry the same field name and issue number, so only the farm can pick the row.
    answerIssueDismissal(model, db, true, u"G"_s, u"Farm A"_s, u"Land 1"_s, 98765432101LL, false);
    ASSERT_TRUE(field(0).issue.has_value());
    EXPECT_FALSE(field(0).issue->dismissing) << "description and button are back";
    EXPECT_TRUE(field(1).issue->dismissing) << "the other farm's row waits on its own answer";

    // "Farm B" has another issue stored above, which takes the place of the dismissed one; "Farm
    // A" has none.
    answerIssueDismissal(model, db, true, u"G"_s, u"Farm B"_s, u"Land 1"_s, 98765432101LL, true);
    ASSERT_TRUE(field(1).issue.has_value());
    EXPECT_EQ(field(1).issue->description, u"Battery low"_s);
    answerIssueDismissal(model, db, true, u"G"_s, u"Farm A"_s, u"Land 1"_s, 98765432101LL, true);
    EXPECT_FALSE(field(0).issue.has_value()) << "the field's last issue leaves nothing in its place";
}

} // namespace
} // namespace ovira
