// The sources' window: every book source, the built-in sites first, in a table (名称, 网址,
// 分组, 启用, 状态, 校验; a click on a header orders the rule sources by it), with the buttons that
// import sources from a file or an address, switch the selected ones on or off, test one (the
// report of SourceTestWindow), remove them, check them (SourceVerifyWindow), and remove the ones
// a check found broken.
//
// The window reads the source folder on the UI thread and writes a change of the selection
// there at once (one small file per source). An import, which may fetch an address or bring
// thousands of sources, runs on the window's own worker with a store of its own; its report
// comes back through the mailbox, and the window then reads the folder again.
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gui/widgets/ui_mailbox.h"
#include "settings/site_settings.h"
#include "sites/rules/store/source_change.h"
#include "sites/rules/store/source_import.h"
#include "sites/rules/store/source_store.h"

class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace vazoz {

class SourceTableModel;

class SourcesWindow : public QDialog {
    Q_OBJECT

  public:
    SourcesWindow(std::filesystem::path folder, SiteSettings sites, QWidget* parent = nullptr);
    ~SourcesWindow() override;

    // Every way of closing the window ends here; an import still running stops between two
    // sources and shows nothing more.
    void done(int result) override;

    // The two entries of 导入 (按钮1), and the click handlers of 按钮2 to 按钮5.
    void ImportFiles();
    void ImportAddress();
    void EnableSelected();
    void DisableSelected();
    // Asks for a word and tests the one selected rule source with it.
    void TestSelected();
    void RemoveSelected();
    // Asks for a word and checks the selected rule sources (every enabled one when none is
    // selected) with it in a SourceVerifyWindow; the table shows the results afterwards.
    void VerifySelected();
    // Removes every source in the group 失效, after a question.
    void RemoveBroken();

    // Starts an import of files and http(s) addresses, as `vazoz-cli source import` takes them.
    void StartImport(std::vector<std::string> inputs);

  signals:
    // An import ran to its end and its report has been shown.
    void importFinished();

  private:
    // Reads the folder again and shows it; the rows of `selectUrls` are selected afterwards.
    void Reload(const std::vector<std::string>& selectUrls = {});
    void ShowImport(const rules::ReadInputs& read, const rules::ImportRun& run);
    void ApplyToSelected(rules::SourceChange change);
    void ApplyTo(const std::vector<std::string>& urls, rules::SourceChange change);
    // The word a test or a check searches for, asked with `defaultWord` offered; empty when the
    // person cancelled.
    QString AskWord(const QString& title, const QString& defaultWord);
    void EnableButtons();
    // The bookSourceUrls of the selected rule sources, top to bottom; built-in sites are left out.
    std::vector<std::string> SelectedUrls() const;

    rules::SourceStore store_;
    SiteSettings sites_;
    SourceTableModel* model_;
    QTableView* table_;
    QPlainTextEdit* problems_;
    QPushButton* importButton_;
    QMenu* importMenu_;
    QPushButton* enableButton_;
    QPushButton* disableButton_;
    QPushButton* testButton_;
    QPushButton* removeButton_;
    QPushButton* verifyButton_;
    QPushButton* removeBrokenButton_;
    bool importing_ = false;
    // The word of the last test, offered again for the next.
    QString testWord_;
    // The word of the last check, offered again for the next.
    QString verifyWord_ = QStringLiteral("我的");
    UiMailbox mailbox_;
    // Last member: it is stopped and joined first, while everything it uses still exists.
    std::jthread importer_;
};

}  // namespace vazoz
