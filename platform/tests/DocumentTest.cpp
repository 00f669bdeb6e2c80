/*
 * Exercises how a document tracks edits, saves, autosaves in place, reverts and notices changes by
 * other programs, using real packages at temporary paths. An edit changes the text and registers
 * its undo; saving builds a package through fileWrapperOfType, and reading or reverting comes back
 * through readFromURL. The tests then compare the package's "content" file, the kept copy of the
 * last explicit save and the document's own state. The autosave delay, the two questions, the
 * fault hook and the watch switch are set through static functions that every document shares, so
 * the fixture resets them after each test. A document needs a path from saveAs or readFromPath
 * before an edit can autosave in place.
 */
#include "platform/document/Document.h"
#include "platform/document/PackageStore.h"
#include "platform/document/PackageWatch.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A document whose content is one string, stored as the file "content" of a
// package.
class TextDocument : public platform::Document
{
public:
    QString text;
    // Makes the next read report one failure although the text itself is read in full. It is
    // consulted inside readFromURL, so it must be set before the read it should affect.
    bool readPartially = false;
    // Counts how often a package was built, which shows a write even when the stored text stays
    // the same, and shows that a refused save stopped before building one.
    int writes = 0;
    int reads = 0;

    // Grouping by event is off because edit opens and closes a group itself; one undo then takes
    // back exactly one edit, however many a test makes without returning to the event loop.
    TextDocument() { undoManager()->setGroupsByEvent(false); }

    void edit(const QString& next)
    {
        // The old text must be copied before the assignment, since the undo closure restores it.
        // The undo calls edit again, which registers the opposite change: going from "" to "one",
        // undo runs edit("") and that records edit("one") for redo.
        const QString previous = text;
        text = next;
        undoManager()->beginUndoGrouping();
        undoManager()->registerUndo([this, previous] { edit(previous); });
        undoManager()->endUndoGrouping();
    }

protected:
    std::optional<platform::FileWrapper> fileWrapperOfType(const QString&, QString*) override
    {
        ++writes;
        platform::FileWrapper wrapper = platform::FileWrapper::directory();
        wrapper.addRegularFile(QStringLiteral("content"), text.toUtf8());
        return wrapper;
    }
    bool readFromURL(const QString& path, const QString&, QString* error) override
    {
        ++reads;
        const QByteArray bytes =
            platform::PackageStore::readFile(path, QStringLiteral("content"), 1 << 20, error);
        // A failed read returns before the text or the report is touched, so the document keeps
        // what it had; the failed revert test relies on this. The check is for null, so an empty
        // but non-null array still counts as read.
        if (bytes.isNull())
            return false;
        text = QString::fromUtf8(bytes);
        // A fresh report is set on each successful read, so a complete read replaces the failures
        // noted by an earlier partial one.
        platform::ReadReport report;
        if (readPartially)
            report.failures << QStringLiteral("one object could not be read");
        setReadReport(report);
        return true;
    }
};

// A text with picture files, stored the way a design is: the pictures the
// package holds already are linked again, so that an autosave after an edit
// of the text writes "content" alone, in place.
class PhotoDocument : public TextDocument
{
public:
    QStringList photos; // the pictures' own files

protected:
    std::optional<platform::FileWrapper> fileWrapperOfType(const QString& type,
                                                           QString* error) override
    {
        // The base class returns a wrapper on every path, which is why it is dereferenced below
        // without a check.
        std::optional<platform::FileWrapper> wrapper = TextDocument::fileWrapperOfType(type, error);
        for (const QString& source : photos) {
            const QString name = QFileInfo(source).fileName();
            const QString own = filePath() + QLatin1Char('/') + name;
            // On the first save there is no path yet, so the pictures come from their sources.
            // Later saves use the package's own file, unless it has gone: after photo-2.jpg is
            // removed from the package, the next save takes it from its source again.
            if (!filePath().isEmpty() && QFileInfo::exists(own))
                wrapper->addFileWithContentsOfPath(name, own, own);
            else
                wrapper->addFileWithContentsOfPath(name, source);
        }
        return wrapper;
    }
};

// Append mode creates a missing file, so this serves both to make the pictures and to change a
// file in place. A failed ASSERT_TRUE returns from this helper only; the calling test goes on.
void appendTo(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Append)) << file.toStdString();
    out.write(bytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so comparisons
// against non-empty text are the ones that prove something was stored.
QByteArray contentOf(const QString& package)
{
    QFile file(package + QStringLiteral("/content"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another program writing the package's file in place.
void writeBehindTheDocumentsBack(const QString& package, const QByteArray& bytes)
{
    QFile file(package + QStringLiteral("/content"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing flushes the written bytes first; a flush after the time is set below could replace
    // that time with the current one.
    file.close();
    // A time of its own, whatever the clock's resolution.
    file.open(QIODevice::ReadWrite);
    // Setting a file time needs an open file. Five seconds ahead keeps the time apart from that of
    // a save made moments before, even where file times are coarse.
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
}

class DocumentTest : public ::testing::Test
{
protected:
    // These settings outlive the test that made them. Some of the installed lambdas refer to the
    // test's local variables, so leaving one in place would let a later test call into variables
    // that no longer exist.
    void TearDown() override
    {
        platform::Document::setAutosaveDelay(0);
        platform::Document::setReplacePartialConfirmation({});
        platform::Document::setChangedOnDiskQuestion({});
        platform::PackageStore::setFaultHookForTesting({});
        platform::PackageWatch::setUnavailableForTesting(false);
    }
    QString path = plenwick::test::tempPath(QStringLiteral("note.pkg"));
};

} // namespace

TEST_F(DocumentTest, EditedStateFollowsUndoAndSaves)
{
    TextDocument doc;
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_EQ(doc.displayName(), QStringLiteral("Untitled"));
    QString error;
    // A save without a path has nowhere to write and must fail; only saveAs, below, gives the
    // document its file.
    EXPECT_FALSE(doc.save(&error)) << "no file yet";

    doc.edit(QStringLiteral("one"));
    EXPECT_TRUE(doc.isDocumentEdited());
    // The edited state is measured against the saved position in the undo history: one edit and
    // one undo return to it, and the redo moves away again so that saveAs has "one" to write.
    doc.undoManager()->undo();
    EXPECT_FALSE(doc.isDocumentEdited()) << "undone back to the saved state";
    doc.undoManager()->redo();
    ASSERT_TRUE(doc.saveAs(path, QStringLiteral("T"), &error)) << error.toStdString();
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_EQ(doc.filePath(), path);
    EXPECT_EQ(doc.displayName(), QStringLiteral("note"));
    EXPECT_EQ(contentOf(path), QByteArray("one"));

    // Marks the document edited with no undo step behind it, so the saveTo that follows can be
    // seen to leave the mark alone.
    doc.markModified();
    EXPECT_TRUE(doc.isDocumentEdited());
    // Save-to writes a copy and leaves the document edited.
    const QString copy = plenwick::test::tempPath(QStringLiteral("copy.pkg"));
    ASSERT_TRUE(doc.saveTo(copy, QStringLiteral("T"), &error));
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_EQ(doc.filePath(), path);

    // A failed save leaves it edited and the file as it was.
    doc.edit(QStringLiteral("two"));
    // A hook that returns false makes the write fail partway, so the save has to report an error
    // while the stored "one" stays readable.
    platform::PackageStore::setFaultHookForTesting([](int) { return false; });
    EXPECT_FALSE(doc.save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_EQ(contentOf(path), QByteArray("one"));
    // What the failed save left behind in the package is no other
    // program's change.
    platform::PackageStore::setFaultHookForTesting({});
    EXPECT_FALSE(doc.isFileChangedOnDisk());
    ASSERT_TRUE(doc.save(&error)) << error.toStdString();
    EXPECT_EQ(contentOf(path), QByteArray("two"));
}

TEST_F(DocumentTest, RevertDropsUnsavedChanges)
{
    TextDocument doc;
    QString error;
    doc.edit(QStringLiteral("kept"));
    ASSERT_TRUE(doc.saveAs(path, QStringLiteral("T"), &error));
    doc.edit(QStringLiteral("dropped"));
    ASSERT_TRUE(doc.revert(&error)) << error.toStdString();
    EXPECT_EQ(doc.text, QStringLiteral("kept"));
    EXPECT_FALSE(doc.isDocumentEdited());
    // A successful revert also empties the undo history, because its steps describe changes to
    // text that has been replaced.
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(DocumentTest, AutosavesInPlaceAfterTheDelay)
{
    TextDocument doc;
    QString error;
    // The document needs a path before autosave in place can apply, so that the missing schedule
    // below is due to the zero delay alone.
    ASSERT_TRUE(doc.saveAs(path, QStringLiteral("T"), &error));

    // Delay 0: no autosave.
    doc.edit(QStringLiteral("a"));
    EXPECT_FALSE(doc.isAutosaveScheduled());
    ASSERT_TRUE(doc.save(&error));

    // Set before the edit, because the edit is what schedules the autosave.
    platform::Document::setAutosaveDelay(0.05);
    doc.edit(QStringLiteral("autosaved"));
    EXPECT_TRUE(doc.isAutosaveScheduled());
    ASSERT_EVENTUALLY_EQ(contentOf(path), QByteArray("autosaved"));
    EXPECT_EQ(doc.filePath(), path);
    // Still edited against the last explicit save, and not written again
    // while nothing changes: no other autosave is on its way.
    EXPECT_TRUE(doc.isDocumentEdited());
    // Taken after the autosave has landed. Comparing counts catches a second write of the same
    // text, which comparing the content would miss.
    const int writes = doc.writes;
    plenwick::test::drainEvents();
    EXPECT_FALSE(doc.isAutosaveScheduled());
    EXPECT_EQ(doc.writes, writes);

    // An untitled document is not autosaved in place.
    TextDocument untitled;
    // The short delay is still in force here, so only the missing path can keep this edit from
    // being scheduled.
    untitled.edit(QStringLiteral("x"));
    EXPECT_FALSE(untitled.isAutosaveScheduled());
}

TEST_F(DocumentTest, APartialReadIsNotSavedOverWithoutAsking)
{
    {
        // A separate document stores a complete package first, so the one under test meets it only
        // by reading and its write count starts at zero.
        TextDocument writer;
        writer.text = QStringLiteral("stored");
        QString error;
        ASSERT_TRUE(writer.saveAs(path, QStringLiteral("T"), &error));
    }
    platform::Document::setAutosaveDelay(0.01);
    TextDocument doc;
    doc.readPartially = true;
    QString error;
    ASSERT_TRUE(doc.readFromPath(path, QStringLiteral("T"), &error));
    EXPECT_TRUE(doc.readReport().isPartial());
    EXPECT_FALSE(doc.isAutosaveInPlaceAllowed());

    doc.edit(QStringLiteral("what could be read"));
    EXPECT_FALSE(doc.isAutosaveScheduled());
    // Returns nothing to check, so the unchanged content below is the proof that this call wrote
    // nothing either.
    doc.autosaveNow();
    EXPECT_FALSE(doc.autosaveInPlace(&error));
    EXPECT_EQ(contentOf(path), QByteArray("stored"));

    // Save asks; without anyone to ask, and with a no, nothing is written.
    EXPECT_FALSE(doc.save(&error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    int asked = 0;
    bool answer = false;
    // The lambda holds both variables by reference, so setting answer to true later changes the
    // reply without installing a new question.
    platform::Document::setReplacePartialConfirmation([&](platform::Document&) {
        ++asked;
        return answer;
    });
    EXPECT_FALSE(doc.save(&error));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(contentOf(path), QByteArray("stored"));
    // No package was even built: the refusals all come before fileWrapperOfType is called.
    EXPECT_EQ(doc.writes, 0);

    answer = true;
    ASSERT_TRUE(doc.save(&error));
    EXPECT_EQ(contentOf(path), QByteArray("what could be read"));
    EXPECT_TRUE(doc.isAutosaveInPlaceAllowed()) << "saved explicitly: autosave is back";
    doc.edit(QStringLiteral("later"));
    EXPECT_TRUE(doc.isAutosaveScheduled());
}

TEST_F(DocumentTest, AutosaveKeepsTheLastExplicitSaveUntilTheNextOne)
{
    TextDocument doc;
    QString error;
    doc.edit(QStringLiteral("saved"));
    ASSERT_TRUE(doc.saveAs(path, QStringLiteral("T"), &error));
    // Only the path is worked out here. The copy stands there from the first autosave after an
    // explicit save until a revert, a discard or the next explicit save removes it.
    const QString kept = platform::Document::lastSavedCopyPath(path);

    // Revert after an autosave returns to the explicit save.
    doc.edit(QStringLiteral("autosaved"));
    ASSERT_TRUE(doc.autosaveInPlace(&error)) << error.toStdString();
    EXPECT_EQ(contentOf(path), QByteArray("autosaved")) << "the edit survives a crash";
    EXPECT_EQ(contentOf(kept), QByteArray("saved"));
    EXPECT_TRUE(doc.isDocumentEdited());
    doc.edit(QStringLiteral("autosaved twice"));
    ASSERT_TRUE(doc.autosaveInPlace(&error));
    EXPECT_EQ(contentOf(kept), QByteArray("saved")) << "a later autosave keeps the same save";
    // Revert has to bring back three things: the text in memory, the package on disk, and the
    // absence of the kept copy. Content goes "saved", "autosaved", "autosaved twice" and back to
    // "saved".
    ASSERT_TRUE(doc.revert(&error)) << error.toStdString();
    EXPECT_EQ(doc.text, QStringLiteral("saved"));
    EXPECT_EQ(contentOf(path), QByteArray("saved"));
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_FALSE(doc.isDocumentEdited());

    // Closing without saving puts it back too.
    doc.edit(QStringLiteral("dropped"));
    ASSERT_TRUE(doc.autosaveInPlace(&error));
    ASSERT_TRUE(doc.discardAutosavedChanges(&error)) << error.toStdString();
    EXPECT_EQ(contentOf(path), QByteArray("saved"));
    EXPECT_FALSE(QFileInfo::exists(kept));

    // A run that ended after an autosave: the next one opens the edits,
    // shows them as unsaved and reverts to the save.
    doc.edit(QStringLiteral("before the crash"));
    ASSERT_TRUE(doc.autosaveInPlace(&error));
    {
        // A second document stands in for the next run. It knows of the earlier save only through
        // what lies on disk, so the kept copy alone has to make it edited and give it "saved" to
        // revert to.
        TextDocument next;
        ASSERT_TRUE(next.readFromPath(path, QStringLiteral("T"), &error));
        EXPECT_EQ(next.text, QStringLiteral("before the crash"));
        EXPECT_TRUE(next.isDocumentEdited());
        ASSERT_TRUE(next.revert(&error));
        EXPECT_EQ(next.text, QStringLiteral("saved"));
    }

    // An explicit save ends it: the copy goes.
    TextDocument last;
    // Reads the package as the revert just above left it, with "saved" back in place, and starts a
    // new round of autosave followed by an explicit save.
    ASSERT_TRUE(last.readFromPath(path, QStringLiteral("T"), &error));
    last.edit(QStringLiteral("autosaved"));
    ASSERT_TRUE(last.autosaveInPlace(&error));
    last.edit(QStringLiteral("saved again"));
    ASSERT_TRUE(last.save(&error));
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_FALSE(last.isDocumentEdited());
}

TEST_F(DocumentTest, AFileChangedOnDiskIsNotWrittenOverWithoutAsking)
{
    TextDocument doc;
    QString error;
    doc.edit(QStringLiteral("mine"));
    ASSERT_TRUE(doc.saveAs(path, QStringLiteral("T"), &error));
    EXPECT_FALSE(doc.isFileChangedOnDisk());
    writeBehindTheDocumentsBack(path, "theirs");
    EXPECT_TRUE(doc.isFileChangedOnDisk());
    doc.edit(QStringLiteral("mine, edited"));

    // Nobody to ask: refused, and said why.
    EXPECT_FALSE(doc.save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("another program"))) << error.toStdString();
    EXPECT_EQ(contentOf(path), QByteArray("theirs"));

    using Choice = platform::Document::ChangedOnDiskChoice;
    std::vector<platform::SaveOperation> asked;
    Choice answer = Choice::Cancel;
    platform::Document::setChangedOnDiskQuestion(
        [&](platform::Document&, platform::SaveOperation operation) {
            asked.push_back(operation);
            return answer;
        });
    for (Choice nothingWritten : {Choice::Cancel, Choice::SaveElsewhere}) {
        answer = nothingWritten;
        // Filled beforehand so that the empty check below proves the save cleared the message, and
        // did not merely leave it unset.
        error = QStringLiteral("stale");
        EXPECT_FALSE(doc.save(&error));
        EXPECT_TRUE(error.isEmpty()) << "a cancelled save is no error";
        EXPECT_EQ(contentOf(path), QByteArray("theirs"));
    }
    // The autosave asks as well.
    EXPECT_FALSE(doc.autosaveInPlace(&error));
    // Two cancelled saves and one autosave make three questions; the last must carry the autosave
    // operation so that whoever answers can tell them apart.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back(), platform::SaveOperation::AutosaveInPlace);

    answer = Choice::KeepMine;
    ASSERT_TRUE(doc.save(&error)) << error.toStdString();
    EXPECT_EQ(contentOf(path), QByteArray("mine, edited"));
    EXPECT_FALSE(doc.isFileChangedOnDisk()) << "what the save wrote is known";
    asked.clear();
    doc.edit(QStringLiteral("again"));
    ASSERT_TRUE(doc.save(&error));
    EXPECT_TRUE(asked.empty()) << "an unchanged file asks nothing";

    writeBehindTheDocumentsBack(path, "theirs again");
    doc.edit(QStringLiteral("mine, dropped"));
    answer = Choice::TakeTheirs;
    // Taking the other program's version still returns false, since nothing of this document was
    // written. The document has nevertheless changed: it now holds their text and is no longer
    // edited.
    EXPECT_FALSE(doc.save(&error));
    EXPECT_EQ(doc.text, QStringLiteral("theirs again"));
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_EQ(contentOf(path), QByteArray("theirs again"));
}

TEST_F(DocumentTest, AFailedRevertKeepsTheUndoHistoryAndTheReadReport)
{
    TextDocument doc;
    QString error;
    doc.readPartially = true;
    {
        TextDocument writer;
        writer.text = QStringLiteral("stored");
        ASSERT_TRUE(writer.saveAs(path, QStringLiteral("T"), &error));
    }
    ASSERT_TRUE(doc.readFromPath(path, QStringLiteral("T"), &error));
    doc.edit(QStringLiteral("edited"));
    // Without its content file the package cannot be read, so the revert fails inside readFromURL.
    // The edit, its undo step and the partial report must all survive that.
    QFile::remove(path + QStringLiteral("/content"));
    EXPECT_FALSE(doc.revert(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.undoManager()->canUndo());
    EXPECT_EQ(doc.text, QStringLiteral("edited"));
    EXPECT_TRUE(doc.readReport().isPartial()) << "still not saved over without asking";
}

TEST_F(DocumentTest, AChangeByAnotherProgramRightAfterAnAutosaveIsSeen)
{
    QStringList photos;
    for (const char* name : {"photo-1.jpg", "photo-2.jpg"}) {
        photos << plenwick::test::tempPath(QString::fromLatin1(name));
        // The character at index 6 of the name is its digit, so photo-1.jpg holds 4096 times '1'
        // and photo-2.jpg 4096 times '2'.
        appendTo(photos.back(), QByteArray(4096, name[6]));
    }
    struct Change
    {
        const char* what;
        std::function<void(const QString& package)> make;
    };
    const std::vector<Change> changes = {
        {"a new package saved in its place",
         [](const QString& package) {
             const QString fresh = package + QStringLiteral(".new");
             ASSERT_TRUE(QDir().mkdir(fresh));
             // The copies carry the same names and bytes, so comparing contents would show no
             // difference; the change lies in the package being another directory with other
             // files.
             for (const QString& name : QDir(package).entryList(QDir::Files))
                 ASSERT_TRUE(QFile::copy(package + QLatin1Char('/') + name,
                                         fresh + QLatin1Char('/') + name));
             // The old package is moved aside first, because a rename onto a directory that still
             // holds files fails.
             ASSERT_TRUE(QDir().rename(package, package + QStringLiteral(".gone")));
             ASSERT_TRUE(QDir().rename(fresh, package));
         }},
        {"a picture touched",
         [](const QString& package) {
             QFile file(package + QStringLiteral("/photo-1.jpg"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                              QFileDevice::FileModificationTime);
         }},
        {"a picture written in place",
         [](const QString& package) { appendTo(package + QStringLiteral("/photo-2.jpg"), "more"); }},
        // The kept last save shares the picture's file: a change through
        // that name is one of the package too.
        {"a picture written through its other name",
         [](const QString& package) {
             // This copy exists by now because the autosaves run before the change is made;
             // otherwise appendTo would have no directory to write in.
             appendTo(platform::Document::lastSavedCopyPath(package) +
                          QStringLiteral("/photo-1.jpg"),
                      "more");
         }},
        {"the text written in place",
         [](const QString& package) { writeBehindTheDocumentsBack(package, "theirs"); }},
        {"a file added",
         [](const QString& package) { appendTo(package + QStringLiteral("/notes.txt"), "n"); }},
        {"a file removed",
         [](const QString& package) {
             ASSERT_TRUE(QFile::remove(package + QStringLiteral("/photo-2.jpg")));
         }},
    };

    using Choice = platform::Document::ChangedOnDiskChoice;
    // Numbers the packages across both passes so that no round meets another's files: seven
    // changes watched use 1 to 7, and the same seven unwatched use 8 to 14.
    int round = 0;
    for (const bool watched : {true, false}) {
        // Switched before the round's document is created, so each document lives wholly with or
        // wholly without the watch. Both ways must notice the same changes.
        platform::PackageWatch::setUnavailableForTesting(!watched);
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + (watched ? ", watched" : ", not watched"));
            const QString package =
                plenwick::test::tempPath(QStringLiteral("design-%1.pkg").arg(++round));
            PhotoDocument doc;
            doc.photos = photos;
            QString error;
            doc.edit(QStringLiteral("saved"));
            ASSERT_TRUE(doc.saveAs(package, QStringLiteral("T"), &error)) << error.toStdString();
            // The document's own autosaves in a row are no one else's change.
            for (int i = 0; i < 3; ++i) {
                doc.edit(QStringLiteral("autosaved %1").arg(i));
                ASSERT_TRUE(doc.autosaveInPlace(&error)) << i << ": " << error.toStdString();
            }
            ASSERT_FALSE(doc.isFileChangedOnDisk());

            change.make(package);
            EXPECT_TRUE(doc.isFileChangedOnDisk());
            doc.edit(QStringLiteral("after their change"));
            // No question is installed at this point in any round, so the autosave is refused with
            // a message instead of being put to someone.
            EXPECT_FALSE(doc.autosaveInPlace(&error));
            EXPECT_TRUE(error.contains(QStringLiteral("another program"))) << error.toStdString();

            // Kept over their change once, the file is known again.
            int asked = 0;
            platform::Document::setChangedOnDiskQuestion(
                [&](platform::Document&, platform::SaveOperation) {
                    ++asked;
                    return Choice::KeepMine;
                });
            ASSERT_TRUE(doc.autosaveInPlace(&error)) << error.toStdString();
            EXPECT_EQ(contentOf(package), QByteArray("after their change"));
            for (int i = 0; i < 2; ++i) {
                doc.edit(QStringLiteral("autosaved again %1").arg(i));
                ASSERT_TRUE(doc.autosaveInPlace(&error)) << error.toStdString();
            }
            // One question for three autosaves: the first is answered with KeepMine, and the two
            // after it must recognise the file as the document's own writing.
            EXPECT_EQ(asked, 1);
            // Cleared inside the loop because the lambda refers to this round's counter, and
            // because the next round expects its first autosave to be refused with nobody to ask.
            platform::Document::setChangedOnDiskQuestion({});
        }
    }
}

TEST_F(DocumentTest, WhatPutsAnotherPackageInPlaceStampsItAfresh)
{
    const QString photo = plenwick::test::tempPath(QStringLiteral("photo.jpg"));
    appendTo(photo, QByteArray(4096, 'p'));
    struct Step
    {
        const char* what;
        std::function<bool(PhotoDocument& doc, QString* error)> run;
    };
    const std::vector<Step> steps = {
        {"revert", [](PhotoDocument& doc, QString* error) { return doc.revert(error); }},
        {"discard the autosaved changes",
         [](PhotoDocument& doc, QString* error) { return doc.discardAutosavedChanges(error); }},
        {"read again",
         [](PhotoDocument& doc, QString* error) {
             return doc.readFromPath(doc.filePath(), QStringLiteral("T"), error);
         }},
        {"save as",
         [](PhotoDocument& doc, QString* error) {
             // This moves the document to a new path, which is why the checks after the step go
             // through filePath() and not the package name made at the start of the round.
             return doc.saveAs(doc.filePath() + QStringLiteral(".moved"), QStringLiteral("T"),
                               error);
         }},
    };
    int round = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const QString package =
            plenwick::test::tempPath(QStringLiteral("again-%1.pkg").arg(++round));
        PhotoDocument doc;
        doc.photos = {photo};
        QString error;
        doc.edit(QStringLiteral("saved"));
        ASSERT_TRUE(doc.saveAs(package, QStringLiteral("T"), &error));
        // An autosave before the step leaves a kept copy behind, so revert and discard really do
        // swap another package into place.
        doc.edit(QStringLiteral("autosaved"));
        ASSERT_TRUE(doc.autosaveInPlace(&error)) << error.toStdString();
        ASSERT_TRUE(step.run(doc, &error)) << error.toStdString();

        // After the step the document's own autosaves must pass unquestioned, which fails if it
        // still compares with the package from before. The foreign append must then be caught,
        // which fails if it stopped comparing at all.
        doc.edit(QStringLiteral("mine"));
        ASSERT_TRUE(doc.autosaveInPlace(&error)) << error.toStdString();
        doc.edit(QStringLiteral("mine again"));
        ASSERT_TRUE(doc.autosaveInPlace(&error)) << error.toStdString();
        appendTo(doc.filePath() + QStringLiteral("/photo.jpg"), "theirs");
        doc.edit(QStringLiteral("over theirs"));
        EXPECT_FALSE(doc.autosaveInPlace(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("another program"))) << error.toStdString();
    }
}
