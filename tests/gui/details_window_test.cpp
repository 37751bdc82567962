// The details window of one novel against the loopback stand-in: labels, synopsis and picture
// for both sites, and the placeholder whenever no usable cover arrives.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "catalogue/details_window.h"
#include "catalogue/novel_details.h"
#include "tests/gui/screenshot.h"
#include "tests/support/stand_in_home.h"
#include "ui/qt_text.h"

namespace vazoz {
namespace {

using testsites::CoverKind;
using testsites::HardCase;
using testsites::NovelInfo;
using testsites::Site;
using testsites::StandIn;

using PickNovel = std::function<const NovelInfo&(StandIn&)>;
enum class Picture { kCover, kPlaceholder };

PickNovel First(Site site, CoverKind cover) {
    return [=](StandIn& sites) -> const NovelInfo& {
        for (const NovelInfo& novel : sites.Novels()) {
            if (novel.site == site && novel.cover == cover) {
                return novel;
            }
        }
        qFatal("the stand-in has no such novel");
    };
}

PickNovel Case(HardCase hardCase) {
    return [=](StandIn& sites) -> const NovelInfo& { return sites.Novel(hardCase); };
}

QImage Normalised(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString Label(const QWidget& window, const char* name) {
    return window.findChild<QLabel*>(QString::fromUtf8(name))->text();
}

}  // namespace
}  // namespace vazoz

Q_DECLARE_METATYPE(vazoz::PickNovel)
Q_DECLARE_METATYPE(vazoz::Picture)

namespace vazoz {

class DetailsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheNovel_data() {
        QTest::addColumn<PickNovel>("pick");
        QTest::addColumn<QString>("fault");  // what the stand-in does instead, if anything
        QTest::addColumn<Picture>("picture");
        QTest::newRow("site A, JPEG cover")
            << First(Site::A, CoverKind::Jpeg) << "" << Picture::kCover;
        QTest::newRow("site B, PNG cover")
            << First(Site::B, CoverKind::Png) << "" << Picture::kCover;
        QTest::newRow("site A, cover answers nothing")
            << First(Site::A, CoverKind::Jpeg) << "cover empty" << Picture::kPlaceholder;
        QTest::newRow("site B, cover answers not found")
            << Case(HardCase::NoCover) << "" << Picture::kPlaceholder;
        QTest::newRow("site A, synopsis with entities")
            << Case(HardCase::SynopsisEntities) << "" << Picture::kCover;
        QTest::newRow("site B, long synopsis")
            << Case(HardCase::LongSynopsis) << "" << Picture::kCover;
        QTest::newRow("site A, cover is an error page")
            << First(Site::A, CoverKind::Jpeg) << "cover error page" << Picture::kPlaceholder;
        QTest::newRow("site B, book page unreachable")
            << First(Site::B, CoverKind::Png) << "book page reset" << Picture::kPlaceholder;
    }

    void showsTheNovel() {
        QFETCH(PickNovel, pick);
        QFETCH(QString, fault);
        QFETCH(Picture, picture);
        test::StandInHome home;
        const NovelInfo& novel = pick(home.standIn());
        if (fault == QLatin1String("cover error page")) {
            home.standIn().SetFault(novel.coverUrl,
                                    testsites::Fault::Status(200, "<html>busy</html>"));
        } else if (fault == QLatin1String("cover empty")) {
            home.standIn().SetFault(novel.coverUrl, testsites::Fault::Status(404, ""));
        } else if (fault == QLatin1String("book page reset")) {
            home.standIn().SetFault(novel.bookPageUrl, testsites::Fault::Reset());
        }

        DetailsWindow window(
            {"1", novel.title, novel.author, novel.latestChapter, novel.url, novel.source});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(Label(window, "书名"), ToQString(novel.title));
        QCOMPARE(Label(window, "作者"), ToQString(novel.author));
        QCOMPARE(Label(window, "来源"),
                 QStringLiteral("来源：") + ToQString(home.standIn().Host()));
        // A book page that did not arrive has no synopsis; the box says why instead.
        const QString synopsis =
            fault == QLatin1String("book page reset")
                ? QStringLiteral("网络错误：%1（连接失败）").arg(ToQString(home.standIn().Host()))
                : ToQString(novel.synopsis);
        QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("简介"))->toPlainText(),
                 QString(synopsis).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        const QPixmap shown = window.findChild<QLabel*>(QStringLiteral("图片框1"))->pixmap();
        const QImage expected = QImage::fromData(
            ToQByteArray(picture == Picture::kCover ? novel.coverBytes : PlaceholderCover()));
        QVERIFY(!expected.isNull());
        QCOMPARE(Normalised(shown.toImage()), Normalised(expected));
        test::Screenshot(window,
                         QStringLiteral("details-") + QString::fromUtf8(QTest::currentDataTag()));
    }

    void layoutAndClose() {
        test::StandInHome home;
        const NovelInfo& novel = home.standIn().Novel(HardCase::NoCover);
        DetailsWindow window({"1", novel.title, novel.author, {}, novel.url, novel.source});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry().size(), QSize(409, 312));
        QVERIFY(window.windowTitle().isEmpty());
        const std::pair<const char*, QRect> places[] = {
            {"图片框1", {32, 12, 120, 150}}, {"书名", {160, 8, 240, 40}},
            {"简介", {160, 47, 240, 115}},   {"作者", {97, 176, 159, 24}},
            {"来源", {264, 176, 137, 24}},   {"按钮1", {136, 224, 144, 40}},
        };
        for (const auto& [name, place] : places) {
            const auto* control = window.findChild<QWidget*>(QString::fromUtf8(name));
            QVERIFY2(control != nullptr && control->geometry() == place, name);
        }
        QVERIFY(window.findChild<QPlainTextEdit*>(QStringLiteral("简介"))->isReadOnly());
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
        QCOMPARE(ok->text(), QStringLiteral("确定"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), static_cast<int>(QDialog::Accepted));
    }
};

}  // namespace vazoz

QTEST_MAIN(vazoz::DetailsWindowTest)
#include "details_window_test.moc"
