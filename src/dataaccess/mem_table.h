// An in-memory table: a data set whose fields are defined in code and whose
// records live only in memory (the pricing worksheet).
//
//   dataaccess::MemTable worksheet;
//   worksheet.addFloatField("SELECIONA");
//   worksheet.addTextField("DESCRICAO_FAMILIA", 40);
//   worksheet.addDecimalField("VALOR_REFERENCIA", 14, 4);
//   worksheet.setBeforePost([](dataaccess::DataSet& table) { ... });
//   worksheet.open();
//   worksheet.append(); ...; worksheet.post();
//   worksheet.emptyTable();   // drops every record, stays open
//
// Fields can only be defined while the table is closed (DataSetError otherwise).
// A decimal field keeps values exact to 4 decimals and refuses values with more
// integer digits than precision - scale (ConversionError).
#pragma once

#include <string>
#include <vector>

#include "dataaccess/data_set.h"

namespace dataaccess {

class MemTable : public DataSet {
 public:
  MemTable() = default;
  ~MemTable() override;

  void addField(FieldDef definition);
  void addFloatField(const std::string& name);
  void addIntegerField(const std::string& name);
  void addTextField(const std::string& name, int size);
  void addDecimalField(const std::string& name, int precision, int scale);
  void addDateTimeField(const std::string& name);
  void clearFieldDefs();
  const std::vector<FieldDef>& fieldDefs() const { return m_fieldDefs; }

  // Drops every record; opens the table when it is closed.
  void emptyTable();

 protected:
  void doOpen() override;

 private:
  std::vector<FieldDef> m_fieldDefs;
};

}  // namespace dataaccess
