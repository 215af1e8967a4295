// Per-field update flags by name.
#include "forms/field_flags.h"

#include <algorithm>

#include "dataaccess/data_set.h"

namespace forms {

void setFieldFlags(dataaccess::DataSet& dataSet, const std::vector<std::string>& fields, dataaccess::UpdateFlags flags) {
  for (const std::string& name : fields) {
    dataaccess::Field& field = dataSet.fieldByName(name);
    field.setUpdateFlags(flags);
    // required is cleared whatever flags holds.
    field.setRequired(false);
  }
}

// A field counts as a key by exact name match; a name in keys that no field has is ignored, and a
// repeated name changes nothing.
void setKeyFields(dataaccess::DataSet& dataSet, const std::vector<std::string>& keys) {
  using dataaccess::UpdateFlag;
  for (int index = 0; index < dataSet.fieldCount(); ++index) {
    dataaccess::Field& field = dataSet.field(index);
    if (std::find(keys.begin(), keys.end(), field.name()) != keys.end()) {
      // Key fields' flags are replaced outright, dropping any other flag they had.
      field.setUpdateFlags(UpdateFlag::Update | UpdateFlag::Where | UpdateFlag::Key);
    } else {
      field.setUpdateFlags(field.updateFlags().without(UpdateFlag::Where));
    }
  }
}

}  // namespace forms
