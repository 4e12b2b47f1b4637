#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <sstream>

#include "platform/dao/host_schema.h"
#include "support/error_of.h"
#include "support/test_database.h"
#include "support/temp_dir.h"

namespace kado::dao {
namespace {

namespace fs = std::filesystem;
using com::Variant;
using com::VarType;

using kado::test::ErrorOf;

using kado::testing::Engine;

// Each case runs on an SQLite file and on the PostgreSQL server.
class DaoTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (auto why = kado::testing::Unavailable(GetParam()); !why.empty()) GTEST_SKIP() << why;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->name());
        for (char& c : name)
            if (c == '/') c = '_';
        database_ = std::make_unique<kado::testing::TestDatabase>(GetParam(), dir_ / "host.db", name);
        path_ = database_->Where();
        auto created = Workspace().CreateDatabase(path_);
        ApplyHostSchema(*created);
        created->Execute(
            "INSERT INTO TempDoc (ID_Benutzer, ID_Auftragsnummer, MeßtruppZusammenfassen, AbschlagAbsolut, "
            "Zahlungsziel, MwStErmäßigt) VALUES (1, 7, TRUE, 12.5, 'False', 7);"
            "INSERT INTO Rechnung VALUES (3, 'R-3', 7, 5, 100.0, 119.0, NULL, 19);"
            "INSERT INTO Rechnung VALUES (4, 'R-4', 7, 1, 50.0, 59.5, 0, 19);"
            "INSERT INTO Termine VALUES (1, 8, 3, '2024-02-29');"
            "INSERT INTO Termine VALUES (2, 1, 3, '2024-03-01 13:30:00');");
        db_ = Workspace().OpenDatabase(path_);
    }
    void TearDown() override {
        db_.reset();
        database_.reset();
    }
    double Brutto(int invoice) {
        return Workspace()
            .OpenDatabase(path_)
            ->OpenRecordset("SELECT Brutto FROM Rechnung WHERE ID_Rechnungsnummer = " + std::to_string(invoice))
            ->Field("Brutto")
            .ToDouble();
    }
    kado::testing::TempDir tmp_{"kado-dao"};
    const fs::path dir_ = tmp_.Path();
    std::unique_ptr<kado::testing::TestDatabase> database_;
    std::string path_;
    std::shared_ptr<Database> db_;
};

INSTANTIATE_TEST_SUITE_P(Engines, DaoTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         kado::testing::EngineName);

TEST_P(DaoTest, FieldsAreTypedByDeclaredColumnType) {
    auto rs = db_->OpenRecordset("SELECT * FROM TempDoc WHERE ID_Benutzer = 1", dbOpenDynaset, 0);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Field("ID_Auftragsnummer").Type(), VarType::Long);
    EXPECT_EQ(rs->Field("ID_Auftragsnummer").ToLong(), 7);
    EXPECT_EQ(rs->Field("MeßtruppZusammenfassen").Type(), VarType::Boolean);
    EXPECT_TRUE(rs->Field("MeßtruppZusammenfassen").ToBool());
    EXPECT_EQ(rs->Field("Zahlungsziel").Type(), VarType::Boolean);
    EXPECT_FALSE(rs->Field("Zahlungsziel").ToBool());
    EXPECT_EQ(rs->Field("AbschlagAbsolut").Type(), VarType::Double);
    EXPECT_DOUBLE_EQ(rs->Field("AbschlagAbsolut").ToDouble(), 12.5);
    EXPECT_TRUE(rs->Field("Rabatt").IsNull());
    // Names match without regard to case, umlauts included.
    EXPECT_EQ(rs->Field("mwstermäßigt").ToLong(), 7);
    EXPECT_EQ(rs->Field("MWSTERMÄßIGT").ToLong(), 7);
    EXPECT_EQ(ErrorOf([&] { rs->Field("MwStErmassigt"); }), 3265);
}

TEST_P(DaoTest, DatesAndTextFromHostQueries) {
    // The host's query text, parentheses and "From" as it stands.
    auto rs = db_->OpenRecordset(
        "SELECT ID_Terminart, ID_Rechnungsnummer, Datum From Termine WHERE (((ID_Terminart)=8) AND "
        "((ID_Rechnungsnummer)=3));",
        dbOpenDynaset, dbSeeChanges);
    ASSERT_EQ(rs->RecordCount(), 1);
    Variant d = rs->Field("Datum");
    ASSERT_EQ(d.Type(), VarType::Date);
    EXPECT_EQ(d.ToDate(), com::Date::FromYmd(2024, 2, 29));
    EXPECT_FALSE(d.ToDate().HasTime());

    auto all = db_->OpenRecordset("Termine");
    all->MoveNext();
    EXPECT_TRUE(all->Field("Datum").ToDate().HasTime());
    EXPECT_DOUBLE_EQ(all->Field("Datum").ToDate().serial, com::Date::FromYmd(2024, 3, 1).serial + 13.5 / 24);

    auto r = db_->OpenRecordset("SELECT * FROM Rechnung WHERE ID_Auftragsnummer = 7 AND Rechnungsart = 5");
    EXPECT_EQ(r->Field("Rechnungsnummer").Type(), VarType::String);
    EXPECT_EQ(r->Field("Rechnungsnummer").ToString(), "R-3");
    EXPECT_TRUE(r->Field("MehrwertsteuerFreierbetrag").IsNull());
}

TEST_P(DaoTest, WalkingRowsAndEmptyRecordsets) {
    auto rs = db_->OpenRecordset("SELECT * FROM Rechnung WHERE ID_Auftragsnummer = 7 ORDER BY ID_Rechnungsnummer");
    EXPECT_FALSE(rs->BOF());
    EXPECT_EQ(rs->Field("ID_Rechnungsnummer").ToLong(), 3);
    rs->MoveNext();
    EXPECT_EQ(rs->Field("ID_Rechnungsnummer").ToLong(), 4);
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(ErrorOf([&] { rs->Field("Brutto"); }), 3021);
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), 3021);
    rs->MoveFirst();
    EXPECT_EQ(rs->Field("ID_Rechnungsnummer").ToLong(), 3);

    auto empty = db_->OpenRecordset("SELECT * FROM Rechnung WHERE ID_Auftragsnummer = 99");
    EXPECT_TRUE(empty->BOF());
    EXPECT_TRUE(empty->EOF_());
    EXPECT_EQ(ErrorOf([&] { empty->MoveFirst(); }), 3021);
    EXPECT_EQ(ErrorOf([&] { empty->Field("Brutto"); }), 3021);
}

TEST_P(DaoTest, OpenFailures) {
    struct Case {
        std::function<void()> call;
        int number;
    };
    const Case cases[] = {
        {[&] { db_->OpenRecordset("Kunden"); }, 3078},
        {[&] { db_->OpenRecordset("SELECT * FROM Kunden"); }, 3078},
        {[&] { db_->OpenRecordset("SELECT * FRM Rechnung"); }, 3075},
        {[&] { db_->OpenRecordset("Rechnung", 4); }, 3001},
        {[&] { db_->OpenRecordset("Rechnung", dbOpenDynaset, 8); }, 3001},
        {[&] { Workspace().CreateDatabase(path_); }, 3204},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.call), c.number);
}

TEST(DaoFiles, MissingFilesTextFilesAndUnreachableServers) {
    const kado::testing::TempDir tmp("kado-dao-files");
    const fs::path& dir = tmp.Path();
    std::ofstream((dir / "text.db").string()) << "this is no database file, only some text long enough";
    struct Case {
        std::string path;
        int number;
    };
    const Case cases[] = {
        {(dir / "missing.db").string(), 3024},
        {(dir / "text.db").string(), 3343},
        // Nothing listens on port 1.
        {"postgresql://kado@127.0.0.1:1/kado?connect_timeout=5", 3049},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { Workspace().OpenDatabase(c.path); }), c.number) << c.path;
    fs::remove_all(dir);
}

TEST_P(DaoTest, EditUpdateSavesTheCurrentRow) {
    auto rs = db_->OpenRecordset("SELECT * FROM Rechnung WHERE ID_Auftragsnummer = 7 AND Rechnungsart = 5");
    EXPECT_EQ(ErrorOf([&] { rs->SetField("Brutto", Variant(1.0)); }), 3020);
    rs->Edit();
    rs->SetField("NettoRechnung", Variant(200.25));
    rs->SetField("MehrwertsteuerFreierbetrag", Variant(int32_t{10}));
    rs->SetField("Rechnungsnummer", Variant("R-3'; DROP TABLE Rechnung; --"));
    rs->Update();
    EXPECT_DOUBLE_EQ(rs->Field("NettoRechnung").ToDouble(), 200.25);
    EXPECT_EQ(rs->Field("MehrwertsteuerFreierbetrag").Type(), VarType::Double);

    auto again = Workspace().OpenDatabase(path_)->OpenRecordset("Rechnung");
    EXPECT_DOUBLE_EQ(again->Field("NettoRechnung").ToDouble(), 200.25);
    EXPECT_DOUBLE_EQ(again->Field("MehrwertsteuerFreierbetrag").ToDouble(), 10.0);
    EXPECT_EQ(again->Field("Rechnungsnummer").ToString(), "R-3'; DROP TABLE Rechnung; --");
    again->MoveNext();
    EXPECT_DOUBLE_EQ(again->Field("NettoRechnung").ToDouble(), 50.0);  // other row untouched

    // A table opened by name edits too, and a null can be written.
    again->Edit();
    again->SetField("Brutto", Variant::Null());
    again->Update();
    auto check = db_->OpenRecordset("SELECT Brutto FROM Rechnung WHERE ID_Rechnungsnummer = 4");
    EXPECT_TRUE(check->Field("Brutto").IsNull());
}

TEST_P(DaoTest, JoinIsReadOnly) {
    auto rs = db_->OpenRecordset(
        "SELECT Rechnung.Brutto, Termine.Datum FROM Rechnung INNER JOIN Termine ON "
        "Termine.ID_Rechnungsnummer = Rechnung.ID_Rechnungsnummer");
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(ErrorOf([&] {
                  rs->Edit();
                  rs->SetField("Brutto", Variant(1.0));
                  rs->Update();
              }),
              3027);
    auto expr = db_->OpenRecordset("SELECT Brutto * 2 AS Doppelt FROM Rechnung");
    EXPECT_EQ(expr->Field("Doppelt").Type(), VarType::Double);
    EXPECT_EQ(ErrorOf([&] { expr->Edit(); }), 3027);
}

TEST_P(DaoTest, WhichRecordsetsCanBeEdited) {
    const std::pair<const char*, bool> cases[] = {
        {"Rechnung", true},
        {"SELECT * FROM Rechnung WHERE (((ID_Auftragsnummer)=7))", true},
        {"SELECT Brutto FROM Rechnung WHERE ID_Rechnungsnummer = 4", true},  // the key need not be selected
        {"TempDoc", false},                                                  // no primary key
        {"SELECT DISTINCT Brutto FROM Rechnung", false},
        {"SELECT r.Brutto FROM Rechnung r WHERE r.ID_Rechnungsnummer = 4", false},  // an alias
        {"SELECT Brutto, 1 AS Eins FROM Rechnung", false},
    };
    for (const auto& [source, editable] : cases) {
        auto rs = db_->OpenRecordset(source);
        ASSERT_FALSE(rs->EOF_()) << source;
        EXPECT_EQ(ErrorOf([&] { rs->Edit(); }), editable ? 0 : 3027) << source;
    }
}

TEST_P(DaoTest, UpdateOfARowChangedSinceItWasReadFails) {
    auto mine = db_->OpenRecordset("SELECT * FROM Rechnung ORDER BY ID_Rechnungsnummer");
    auto other = Workspace().OpenDatabase(path_);
    auto theirs = other->OpenRecordset("SELECT * FROM Rechnung WHERE ID_Rechnungsnummer = 3");
    theirs->Edit();
    theirs->SetField("Brutto", Variant(120.0));
    theirs->Update();

    mine->Edit();
    mine->SetField("Brutto", Variant(130.0));
    mine->SetField("NettoRechnung", Variant(110.0));
    EXPECT_EQ(ErrorOf([&] { mine->Update(); }), 3197);
    // Nothing of the failed update was written; the recordset now shows the
    // other user's row, and an update from there goes through.
    EXPECT_DOUBLE_EQ(Brutto(3), 120.0);
    EXPECT_DOUBLE_EQ(Workspace().OpenDatabase(path_)->OpenRecordset("Rechnung")->Field("NettoRechnung").ToDouble(), 100.0);
    EXPECT_DOUBLE_EQ(mine->Field("Brutto").ToDouble(), 120.0);
    EXPECT_EQ(ErrorOf([&] { mine->Update(); }), 3020);
    mine->Edit();
    mine->SetField("Brutto", Variant(130.0));
    mine->Update();
    EXPECT_DOUBLE_EQ(Brutto(3), 130.0);

    // A row another user deleted cannot be updated.
    mine->MoveNext();
    other->Execute("DELETE FROM Rechnung WHERE ID_Rechnungsnummer = 4");
    mine->Edit();
    mine->SetField("Brutto", Variant(1.0));
    EXPECT_EQ(ErrorOf([&] { mine->Update(); }), 3167);
    EXPECT_EQ(ErrorOf([&] { mine->Field("Brutto"); }), 3167);
}

// Held writes reach no other user before the holder commits; a failed update
// the caller swallowed is kept for the holder, and nothing of it is written.
TEST_P(DaoTest, HeldWritesWaitForTheHolder) {
    struct Case {
        const char* name;
        bool conflict;  // another user changes the row first
        bool commit;
        double seen;  // what other users see at the end
        int failure;
    } cases[] = {
        {"committed", false, true, 130.0, 0},
        {"rolled back", false, false, 119.0, 0},
        {"conflict swallowed, then committed", true, true, 120.0, 3197},
    };
    auto other = Workspace().OpenDatabase(path_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        other->Execute("UPDATE Rechnung SET Brutto = 119 WHERE ID_Rechnungsnummer = 3");
        db_->HoldWrites();
        auto rs = db_->OpenRecordset("SELECT * FROM Rechnung WHERE ID_Rechnungsnummer = 3");
        if (c.conflict) other->Execute("UPDATE Rechnung SET Brutto = 120 WHERE ID_Rechnungsnummer = 3");
        rs->Edit();
        rs->SetField("Brutto", Variant(130.0));
        (void)ErrorOf([&] { rs->Update(); });
        EXPECT_DOUBLE_EQ(Brutto(3), c.conflict ? 120.0 : 119.0);
        const auto held = db_->Held();
        EXPECT_EQ(held.failure ? held.failure->Number() : 0, c.failure);
        EXPECT_EQ(held.updates, c.conflict ? 0 : 1);
        if (c.commit) {
            db_->CommitHeld();
        } else {
            db_->RollbackHeld();
        }
        EXPECT_DOUBLE_EQ(Brutto(3), c.seen);
        EXPECT_FALSE(db_->Held().failure);
    }
}

TEST(ServerUris, PasswordsLeaveNoMessage) {
    for (const char* text : {"Cannot open 'postgresql://kado:Geh%40eim@host:5432/db': refused",
                             "postgres://kado@host/db?password=Geheim&sslmode=disable",
                             "postgresql://kado@host/db?PASSWORD=Geheim",
                             "postgresql://kado@host/db?options=-c%20password%3DGeheim: no connection"}) {
        SCOPED_TRACE(text);
        const std::string shown = kado::dao::WithoutPasswords(text);
        EXPECT_EQ(shown.find("Geh"), std::string::npos) << shown;
        EXPECT_NE(shown.find("***"), std::string::npos) << shown;
    }
    EXPECT_EQ(kado::dao::WithoutPasswords("postgresql://kado@host/db: no server."),
              "postgresql://kado@host/db: no server.");
}

TEST_P(DaoTest, SeeChangesReadsARowAgainWhenItBecomesCurrent) {
    const char* query = "SELECT * FROM Rechnung ORDER BY ID_Rechnungsnummer";
    auto seeing = db_->OpenRecordset(query, dbOpenDynaset, dbSeeChanges);
    auto snapshot = db_->OpenRecordset(query, dbOpenDynaset, 0);
    auto other = Workspace().OpenDatabase(path_);
    other->Execute("UPDATE Rechnung SET Brutto = 70.5 WHERE ID_Rechnungsnummer = 4");
    other->Execute("INSERT INTO Rechnung (ID_Rechnungsnummer, Brutto) VALUES (9, 1)");

    seeing->MoveNext();
    snapshot->MoveNext();
    EXPECT_DOUBLE_EQ(seeing->Field("Brutto").ToDouble(), 70.5);
    EXPECT_DOUBLE_EQ(snapshot->Field("Brutto").ToDouble(), 59.5);
    // The rows themselves are those of the opening: no row added since.
    seeing->MoveNext();
    EXPECT_TRUE(seeing->EOF_());
    EXPECT_EQ(seeing->RecordCount(), 2);

    // The re-read row is what an update is checked against.
    seeing->MoveFirst();
    other->Execute("UPDATE Rechnung SET Brutto = 121 WHERE ID_Rechnungsnummer = 3");
    EXPECT_DOUBLE_EQ(seeing->Field("Brutto").ToDouble(), 119.0);  // the current row is not read again
    seeing->MoveFirst();
    EXPECT_DOUBLE_EQ(seeing->Field("Brutto").ToDouble(), 121.0);
    seeing->Edit();
    seeing->SetField("Brutto", Variant(122.0));
    seeing->Update();
    EXPECT_DOUBLE_EQ(Brutto(3), 122.0);

    other->Execute("DELETE FROM Rechnung WHERE ID_Rechnungsnummer = 4");
    seeing->MoveNext();
    EXPECT_FALSE(seeing->EOF_());
    EXPECT_EQ(ErrorOf([&] { seeing->Field("Brutto"); }), 3167);
    EXPECT_EQ(ErrorOf([&] { seeing->Edit(); }), 3167);
}

// Editors on connections of their own add one each to the same amount and
// retry when told the row changed: every addition arrives.
TEST_P(DaoTest, ConcurrentEditorsLoseNoUpdate) {
    constexpr int kEditors = 4, kEach = 15;
    std::vector<std::thread> editors;
    std::vector<int> conflicts(kEditors, 0), failures(kEditors, 0);
    for (int e = 0; e < kEditors; ++e) {
        editors.emplace_back([&, e] {
            auto db = Workspace().OpenDatabase(path_);
            for (int done = 0; done < kEach;) {
                auto rs = db->OpenRecordset("SELECT * FROM Rechnung WHERE ID_Rechnungsnummer = 4");
                rs->Edit();
                rs->SetField("Brutto", Variant(rs->Field("Brutto").ToDouble() + 1));
                switch (ErrorOf([&] { rs->Update(); })) {
                case 0: ++done; break;
                case 3197: ++conflicts[e]; break;
                default: ++failures[e]; ++done; break;
                }
            }
        });
    }
    for (auto& t : editors) t.join();
    for (int e = 0; e < kEditors; ++e) EXPECT_EQ(failures[e], 0) << "editor " << e;
    EXPECT_DOUBLE_EQ(Brutto(4), 59.5 + kEditors * kEach);
}

TEST(SqlNumber, RendersNumbersAndRejectsEverythingElse) {
    EXPECT_EQ(SqlNumber(Variant(int32_t{7})), "7");
    EXPECT_EQ(SqlNumber(Variant(-12.5)), "-12.5");
    EXPECT_EQ(SqlNumber(Variant("42")), "42");
    EXPECT_EQ(SqlNumber(Variant(" 3 ")), "3");
    for (const char* bad : {"1 OR 1=1", "7; DROP TABLE Rechnung", "", "abc", "1e5", "--"})
        EXPECT_EQ(ErrorOf([&] { SqlNumber(Variant(bad)); }), 13) << bad;
    EXPECT_EQ(ErrorOf([] { SqlNumber(Variant::Null()); }), 13);
    EXPECT_EQ(ErrorOf([] { SqlNumber(Variant(com::ObjectPtr(std::make_shared<Workspace>()))); }), 13);
}

TEST(HostSchema, EmbeddedTextMatchesSchemaFile) {
    std::ifstream in(std::string(KADO_SOURCE_DIR) + "/schema/host.sql");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string file = ss.str();
    std::string embedded(HostSchemaSql());
    for (auto* t : {&file, &embedded})
        while (!t->empty() && (t->back() == '\n' || t->back() == '\r')) t->pop_back();
    EXPECT_EQ(embedded, file);
}

}  // namespace
}  // namespace kado::dao
