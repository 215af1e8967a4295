// What a view (a grid model, a bound editor) hears from the data set it shows.
//
// A view registers with DataSet::addObserver and unregisters before it goes.
// While a walk has detached the views (DataSet::disableControls) nothing is
// sent; re-attaching sends, once, recordFieldsChanged for the records posted in
// the meantime and currentChanged, or dataSetReset when records were added or
// removed, or the data set was opened, closed or emptied.
#pragma once

#include <vector>

namespace dataaccess {

class DataSet;

class DataSetObserver {
 public:
  virtual ~DataSetObserver() = default;

  // Everything may have changed: fields, record count, values (open, close,
  // emptying, structural changes while detached).
  virtual void dataSetReset(DataSet& dataSet) { (void)dataSet; }
  // A record was added at recordIndex (0-based; always the end for now).
  virtual void recordInserted(DataSet& dataSet, int recordIndex) { (void)dataSet, (void)recordIndex; }
  virtual void recordRemoved(DataSet& dataSet, int recordIndex) { (void)dataSet, (void)recordIndex; }
  // Values of these records (0-based, ascending) changed by posts.
  virtual void recordsChanged(DataSet& dataSet, const std::vector<int>& recordIndexes) {
    (void)dataSet, (void)recordIndexes;
  }
  // The same, with the fields the posts wrote (0-based, ascending; empty when
  // a post wrote none), so that a view can refresh only their columns. By
  // default it is told as recordsChanged.
  virtual void recordFieldsChanged(DataSet& dataSet, const std::vector<int>& recordIndexes,
                                   const std::vector<int>& fieldIndexes) {
    (void)fieldIndexes;
    recordsChanged(dataSet, recordIndexes);
  }
  // The current record moved (-1: no current record).
  virtual void currentChanged(DataSet& dataSet, int recordIndex) { (void)dataSet, (void)recordIndex; }
  // Browse, edit or insert state changed, or a field of the edit buffer was set.
  virtual void editingChanged(DataSet& dataSet) { (void)dataSet; }
};

}  // namespace dataaccess
