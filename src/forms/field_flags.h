// Per-field update flags of a data set, set by field name: which fields a
// generated UPDATE, INSERT or DELETE writes, compares and takes as key.
#pragma once

#include <string>
#include <vector>

#include "dataaccess/field.h"

namespace dataaccess {
class DataSet;
}

namespace forms {

// For each named field, in order: update flags := flags, not required.
// Throws FieldNotFoundError at the first missing name (earlier ones changed).
void setFieldFlags(dataaccess::DataSet& dataSet, const std::vector<std::string>& fields, dataaccess::UpdateFlags flags);

// Fields named in keys (exact, case-sensitive) get exactly update, where and
// key; every other field loses the where flag and keeps the rest.
void setKeyFields(dataaccess::DataSet& dataSet, const std::vector<std::string>& keys);

}  // namespace forms
