// The UI mailbox: calls from worker threads run on the UI thread in the order posted, and
// closing drops what is pending and what comes later, while workers keep posting.
#include "gui/widgets/ui_mailbox.h"

#include <QObject>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace vazoz {

class UiMailboxTest : public QObject {
    Q_OBJECT

  private slots:
    void callsRunOnTheUiThreadInOrder() {
        QObject receiver;
        const UiMailbox mailbox(&receiver);
        std::vector<int> seen;
        bool onUiThread = true;
        std::thread worker([&] {
            for (int k = 0; k < 100; ++k) {
                mailbox.Post([&seen, &onUiThread, k] {
                    onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
                    seen.push_back(k);
                });
            }
        });
        worker.join();
        QVERIFY(seen.empty());
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), size_t(100));
        for (int k = 0; k < 100; ++k) {
            QCOMPARE(seen[k], k);
        }
        QVERIFY(onUiThread);
    }

    void closingDropsPendingAndLaterCalls() {
        QObject receiver;
        const UiMailbox mailbox(&receiver);
        const UiMailbox copy = mailbox;
        int ran = 0;
        mailbox.Post([&ran] { ++ran; });
        copy.Post([&ran] { ++ran; });
        QVERIFY(copy.IsOpen());
        mailbox.Close();
        QVERIFY(!copy.IsOpen());
        copy.Post([&ran] { ++ran; });
        mailbox.Close();
        QCoreApplication::processEvents();
        QCOMPARE(ran, 0);
    }

    // The window closes its mailbox and goes while its worker is still posting: nothing
    // reaches the gone receiver.
    void aReceiverMayGoOnceClosedWhileWorkersPost() {
        std::atomic<int> ran{0};
        std::atomic<bool> done{false};
        auto receiver = std::make_unique<QObject>();
        const UiMailbox mailbox(receiver.get());
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; ++w) {
            workers.emplace_back([&] {
                while (!done) {
                    mailbox.Post([&ran] { ++ran; });
                }
            });
        }
        QTest::qWait(20);
        mailbox.Close();
        const int beforeClose = ran;
        receiver.reset();
        QCoreApplication::processEvents();
        done = true;
        for (std::thread& worker : workers) {
            worker.join();
        }
        QCoreApplication::processEvents();
        QCOMPARE(ran.load(), beforeClose);
    }
};

}  // namespace vazoz

QTEST_MAIN(vazoz::UiMailboxTest)
#include "ui_mailbox_test.moc"
