// The small window "发现" opens: a source, then one of its categories. Headings of the source's
// list are shown but cannot be chosen.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "sites/rules/model/explore_entries.h"

namespace vazoz {

// A source that has categories to browse. Texts are UTF-8.
struct ExplorableSource {
    std::string name;
    std::string url;  // bookSourceUrl
    std::vector<rules::ExploreEntry> entries;
};

struct ExploreChoice {
    size_t source = 0;  // in the list the chooser was given
    rules::ExploreEntry category;
};

class ExploreChooser : public QDialog {
    Q_OBJECT

  public:
    // `sources` must hold at least one source with one category.
    ExploreChooser(std::vector<ExplorableSource> sources, QWidget* parent = nullptr);

    // The source and category chosen, once the window was accepted.
    std::optional<ExploreChoice> Choice() const;

  private:
    void ShowCategories(int source);

    std::vector<ExplorableSource> sources_;
    QComboBox* sourceBox_;
    QComboBox* categoryBox_;
};

}  // namespace vazoz
