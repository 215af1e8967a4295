// Demo generator, first part: companies with their warehouses and
// parameters, families, groups, product lines, materials and products, and the
// demo user's rights on companies, families and groups.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "suitedb/demo_model.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

// One company's rows. catalogShare is the per-product chance of appearing in its catalog, where 1
// or more means every product; an absent defaultWarehouse is bound as null, and stockForm is
// stored as a one-character text.
struct CompanyDefinition {
  int code;
  const char* legalName;
  const char* tradeName;
  const char* state;
  const char* taxNumber;
  char stockForm;
  double catalogShare;
  std::optional<int> defaultWarehouse;
  // INSERE_PRODUTO_BASE, EXCLUI_PRODUTO_BASE, PERMITE_DESCONTO, VENDA_LIBERADA,
  // PERMITE_ALTERAR_PRECO_VENDA, SOBCONSULTA, FORMA_APURACAO_VOLUME_VENDIDO;
  // -1 stands for null.
  std::array<int, 7> switches;
};

// Four companies because the stock forms are four ('S', 'F', 'C' and any
// other); the fourth is small. Between them every switch of the parameters is
// on somewhere and off (or null) somewhere else.
constexpr std::array<CompanyDefinition, 4> companyDefinitions = {{
    {1, "Zepra Distribuidora de Alimentos Ltda", "Zepra Alimentos", "SP", "12.345.678/0001-90", 'S', 1.0, 1,
     {1, 1, 1, 1, 1, 1, 1}},
    {2, "Zepra Frigorífico Ltda", "Zepra Frios", "MG", "23.456.789/0001-01", 'F', 0.6, 3, {0, 1, 0, 1, 0, 0, 0}},
    {3, "Zepra Comércio de Cereais Ltda", "Zepra Cereais", "PR", "34.567.890/0001-12", 'C', 0.4, 5,
     {1, 0, 1, 0, 1, 1, -1}},
    {4, "Zepra Representações Ltda", "Zepra Representações", "RS", "45.678.901/0001-23", 'N', 0.05, std::nullopt,
     {0, 0, -1, -1, 0, -1, 0}},
}};

// Each warehouse names its company by code; inactive ones are written with ativo 0 and kept in the
// model with their flag.
struct WarehouseDefinition {
  int code;
  const char* name;
  int company;
  bool active;
};

constexpr std::array<WarehouseDefinition, 7> warehouseDefinitions = {{
    {1, "CD Principal", 1, true},
    {2, "Loja Centro", 1, true},
    {3, "Câmara Fria", 2, true},
    {4, "Expedição Frios", 2, true},
    {5, "Armazém de Cereais", 3, true},
    {6, "Escritório Porto Alegre", 4, true},
    {9, "Depósito Desativado", 1, false},
}};

// nouns supply the first word of each material description; families past the twelfth reuse these
// definitions, taking the index modulo 12.
struct FamilyDefinition {
  const char* name;
  std::array<const char*, 6> nouns;
};

constexpr std::array<FamilyDefinition, 12> familyDefinitions = {{
    {"MERCEARIA", {"ARROZ", "FEIJÃO", "AÇÚCAR", "FARINHA DE TRIGO", "ÓLEO DE SOJA", "MACARRÃO"}},
    {"BEBIDAS", {"REFRIGERANTE", "SUCO", "ÁGUA MINERAL", "CERVEJA", "ENERGÉTICO", "CHÁ GELADO"}},
    {"LATICÍNIOS", {"LEITE", "IOGURTE", "MANTEIGA", "CREME DE LEITE", "LEITE CONDENSADO", "REQUEIJÃO"}},
    {"FRIOS", {"QUEIJO MUSSARELA", "PRESUNTO", "MORTADELA", "SALAME", "PEITO DE PERU", "QUEIJO PRATO"}},
    {"CARNES", {"ALCATRA", "PICANHA", "COXA DE FRANGO", "LINGUIÇA", "COSTELA", "CARNE MOÍDA"}},
    {"HORTIFRUTI", {"BATATA", "CEBOLA", "TOMATE", "BANANA", "MAÇÃ", "LARANJA"}},
    {"LIMPEZA", {"DETERGENTE", "SABÃO EM PÓ", "ÁGUA SANITÁRIA", "DESINFETANTE", "AMACIANTE", "ESPONJA"}},
    {"HIGIENE", {"SABONETE", "CREME DENTAL", "XAMPU", "PAPEL HIGIÊNICO", "DESODORANTE", "CONDICIONADOR"}},
    {"PADARIA", {"PÃO DE FORMA", "BISCOITO", "TORRADA", "BOLO", "PÃO DE QUEIJO", "ROSQUINHA"}},
    {"CONGELADOS", {"PIZZA", "LASANHA", "HAMBÚRGUER", "EMPANADO", "SORVETE", "POLPA DE FRUTA"}},
    {"CEREAIS", {"MILHO", "SOJA", "AVEIA", "TRIGO", "GRÃO DE BICO", "LENTILHA"}},
    {"PET SHOP", {"RAÇÃO CÃES", "RAÇÃO GATOS", "AREIA HIGIÊNICA", "PETISCO", "BISCOITO CANINO", "SACHÊ"}},
}};

// Group code n takes name n - 1, so the array must cover the largest group count drawn in
// writeFamiliesAndGroups.
constexpr std::array<const char*, 8> groupNames = {"NACIONAL",   "IMPORTADO",  "MARCA PRÓPRIA", "PREMIUM",
                                                   "ECONÔMICO", "INSTITUCIONAL", "SAZONAL",   "ORGÂNICO"};
constexpr std::array<const char*, 10> qualifiers = {"TIPO 1",   "PREMIUM", "TRADICIONAL", "INTEGRAL", "LIGHT",
                                                    "ZERO",     "ESPECIAL", "EXTRA",      "ORGÂNICO", "SELECIONADO"};
constexpr std::array<const char*, 6> brands = {"ZEPRA", "BOM GOSTO", "SABOR DO CAMPO",
                                               "DONA ANA", "MONTE VERDE", "VALE DO SOL"};
constexpr std::array<const char*, 6> packageSizes = {"500G", "1KG", "2L", "350ML", "12UN", "200G"};
constexpr std::array<const char*, 4> unitCodes = {"UN", "PCT", "FD", "LT"};
constexpr std::array<const char*, 10> lineNames = {
    "Linha Econômica",     "Linha Tradicional", "Linha Premium",   "Linha Institucional", "Linha Food Service",
    "Linha Exportação",    "Linha Orgânicos",   "Linha Sazonal",   "Linha Atacarejo",     "Linha Conveniência"};

// The -1 marker in switches becomes a null binding; every other value is bound as it is.
std::optional<std::int64_t> switchValue(int value) {
  if (value < 0) {
    return std::nullopt;
  }
  return value;
}

// One family per 200 products, kept within 8 to 60: 1000 products give 8, 5000 give 25 and 20000
// give 60.
int familyCountFor(int products) { return std::clamp(products / 200, 8, 60); }

// Past the twelve definitions the name repeats with a round number: index 0 gives MERCEARIA, index
// 12 "MERCEARIA 2" and index 25 "BEBIDAS 3".
std::string familyName(int index) {
  const std::string base = familyDefinitions[static_cast<std::size_t>(index) % familyDefinitions.size()].name;
  const int round = index / static_cast<int>(familyDefinitions.size());
  return round == 0 ? base : base + " " + std::to_string(round + 1);
}

// Writes each company, the demo user's right to it and its parameter row, then the warehouses.
// Both are mirrored into model.companies in definition order, which assignCatalogs relies on to
// pair each company with its companyDefinitions entry.
void writeCompanies(DemoModel& model) {
  sqlite3* db = model.db;
  SqliteStatement company(db,
                          "INSERT INTO zepra_fis__empresa (codigo_empresa, razao_social, nome_fantasia, uf, cnpj)"
                          " VALUES (?, ?, ?, ?, ?)");
  SqliteStatement permission(db, "INSERT INTO zepra__usuario_empresa (usuario, codigo_empresa) VALUES (?, ?)");
  SqliteStatement parameters(
      db,
      "INSERT INTO zepra_ven__parametros (codigo_empresa, forma_estoque_comercial, almoxarifado_padrao,"
      " insere_produto_base, exclui_produto_base, permite_desconto, venda_liberada, permite_alterar_preco_venda,"
      " sobconsulta, forma_apuracao_volume_vendido) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  SqliteStatement warehouse(db,
                            "INSERT INTO zepra_mat__almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo)"
                            " VALUES (?, ?, ?, ?)");
  for (const CompanyDefinition& definition : companyDefinitions) {
    company.bind(1, definition.code).bind(2, definition.legalName).bind(3, definition.tradeName);
    company.bind(4, definition.state).bind(5, definition.taxNumber).run();
    permission.bind(1, model.options.user).bind(2, definition.code).run();
    // The single char is bound as a one-character text through a view of the definition's field;
    // the definitions are static, so the view stays valid.
    parameters.bind(1, definition.code).bind(2, std::string_view(&definition.stockForm, 1));
    std::optional<std::int64_t> defaultWarehouse;
    if (definition.defaultWarehouse) {
      defaultWarehouse = *definition.defaultWarehouse;
    }
    parameters.bind(3, defaultWarehouse);
    for (std::size_t index = 0; index < definition.switches.size(); ++index) {
      // Switch i goes to placeholder i + 4, after the three leading columns, so the seven switches
      // fill placeholders 4 to 10 in the INSERT's column order.
      parameters.bind(static_cast<int>(index) + 4, switchValue(definition.switches[index]));
    }
    parameters.run();
    DemoCompany demoCompany;
    demoCompany.code = definition.code;
    demoCompany.stockForm = definition.stockForm;
    model.companies.push_back(demoCompany);
  }
  for (const WarehouseDefinition& definition : warehouseDefinitions) {
    warehouse.bind(1, definition.code).bind(2, definition.name).bind(3, definition.company);
    warehouse.bind(4, definition.active ? 1 : 0).run();
    // Each warehouse joins the model company with the matching code; a code that matched no
    // company would be written to the table but not to the model.
    for (DemoCompany& demoCompany : model.companies) {
      if (demoCompany.code == definition.company) {
        demoCompany.warehouses.push_back({definition.code, definition.active});
      }
    }
  }
}

// Families, their groups (codes 1, 2, ... within each family, so that a group
// is only identified together with its family) and the user's rights: most
// pairs may be maintained, some are explicitly refused, some have no row.
std::vector<int> writeFamiliesAndGroups(DemoModel& model, DemoRandom& random) {
  sqlite3* db = model.db;
  SqliteStatement family(db, "INSERT INTO zepra_mat__familia (codigo_familia, nome) VALUES (?, ?)");
  SqliteStatement group(db, "INSERT INTO zepra_mat__grupo (codigo_familia, codigo_grupo, nome) VALUES (?, ?, ?)");
  SqliteStatement right(db,
                        "INSERT INTO zepra_mat__grupo_usuario (usuario, codigo_familia, codigo_grupo, manutencao)"
                        " VALUES (?, ?, ?, ?)");
  const int familyCount = familyCountFor(model.options.products);
  std::vector<int> groupsPerFamily;
  for (int index = 0; index < familyCount; ++index) {
    const int familyCode = index + 1;
    family.bind(1, familyCode).bind(2, familyName(index)).run();
    // Each family draws its own group count from the shared stream; the returned vector keeps the
    // counts in family order, and writeProducts draws group codes within them.
    const int groupCount = random.between(2, 6);
    groupsPerFamily.push_back(groupCount);
    for (int groupCode = 1; groupCode <= groupCount; ++groupCode) {
      group.bind(1, familyCode).bind(2, groupCode).bind(3, groupNames[static_cast<std::size_t>(groupCode - 1)]).run();
      // The first family keeps all its rights and the second loses one group, so
      // that even the smallest database shows both cases.
      const bool firstPair = index == 0;
      const bool refusedPair = index == 1 && groupCode == 1;
      const double draw = random.unit();
      // The refused pair and draws below 0.06 get manutencao 0; draws from 0.06 up to below 0.12
      // get no row; the first family and all other draws get 1. The draw is made even for the
      // first and refused pairs, so the stream advances once per pair.
      if (refusedPair || (!firstPair && draw < 0.06)) {
        right.bind(1, model.options.user).bind(2, familyCode).bind(3, groupCode).bind(4, 0).run();
      } else if (firstPair || draw >= 0.12) {
        right.bind(1, model.options.user).bind(2, familyCode).bind(3, groupCode).bind(4, 1).run();
      }
    }
  }
  return groupsPerFamily;
}

int writeLines(DemoModel& model) {
  SqliteStatement line(model.db,
                       "INSERT INTO zepra_ven__linha (sequencial_linha, codigo_linha, descricao) VALUES (?, ?, ?)");
  // One line per 150 products, within 6 to 40. Names past the tenth take a suffix (index 12 is
  // "Linha Premium 2"), and codes run LN01 to LN09, then LN10 onward without padding.
  const int lineCount = std::clamp(model.options.products / 150, 6, 40);
  for (int index = 0; index < lineCount; ++index) {
    std::string name = lineNames[static_cast<std::size_t>(index) % lineNames.size()];
    if (index >= static_cast<int>(lineNames.size())) {
      name += " " + std::to_string(index / static_cast<int>(lineNames.size()) + 1);
    }
    const std::string code = "LN" + std::string(index < 9 ? "0" : "") + std::to_string(index + 1);
    line.bind(1, index + 1).bind(2, code).bind(3, name).run();
  }
  return lineCount;
}

// Materials and products. Most materials have one principal product; some
// also have a non-principal one (the same goods in a box). A share of the
// principal products leave PRINCIPAL null, which counts as principal.
void writeProducts(DemoModel& model, DemoRandom& random, const std::vector<int>& groupsPerFamily, int lineCount) {
  sqlite3* db = model.db;
  SqliteStatement material(db,
                           "INSERT INTO zepra_mat__material (codigo_material, descricao, codigo_familia,"
                           " tipo_material, situacao, codigo_unidade_medida) VALUES (?, ?, ?, ?, ?, ?)");
  SqliteStatement product(db,
                          "INSERT INTO zepra_ven__produto (sequencial_produto, codigo_produto, codigo_material,"
                          " descricao, codigo_unidade_medida, sequencial_linha, codigo_grupo, principal)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  const int familyCount = static_cast<int>(groupsPerFamily.size());
  std::string principalDescription;
  int family = 1;
  int group = 1;
  int line = 1;
  for (int index = 0; index < model.options.products; ++index) {
    // A product starts a new material unless the previous product was principal and the 12% chance
    // comes up. So the first product always starts one, and a material gets at most one box
    // variant; the chance is only drawn once a product exists.
    const bool startsMaterial = model.products.empty() || !random.chance(0.12) || !model.products.back().principal;
    DemoProduct demoProduct;
    demoProduct.key = index + 1;
    std::string unit;
    std::string description;
    if (startsMaterial) {
      family = random.between(1, familyCount);
      group = random.between(1, groupsPerFamily[static_cast<std::size_t>(family - 1)]);
      line = random.between(1, lineCount);
      DemoMaterial demoMaterial;
      // Material codes run 50001, 50002 and so on, in creation order.
      demoMaterial.code = 50000 + static_cast<int>(model.materials.size()) + 1;
      demoMaterial.soldByWeight = random.chance(0.35);
      // Goods sold by weight count 1 per unit and take their own cost range; other goods draw a
      // unit weight and a separate cost range.
      demoMaterial.unitWeight = demoMaterial.soldByWeight ? 1 : random.amount(0.1, 5, 3);
      demoMaterial.cost = demoMaterial.soldByWeight ? random.amount(4, 90, 2) : random.amount(1.5, 150, 2);
      const FamilyDefinition& familyDefinition =
          familyDefinitions[static_cast<std::size_t>(family - 1) % familyDefinitions.size()];
      // One draw per statement: the order of operands is unspecified in C++.
      description = random.pick(familyDefinition.nouns);
      description += std::string(" ") + random.pick(qualifiers);
      description += std::string(" ") + random.pick(brands);
      description += demoMaterial.soldByWeight ? std::string(" GRANEL") : std::string(" ") + random.pick(packageSizes);
      unit = demoMaterial.soldByWeight ? "KG" : random.pick(unitCodes);
      const char materialType = random.chance(0.03) ? 'M' : 'P';
      const char situation = random.chance(0.05) ? 'B' : 'A';
      material.bind(1, demoMaterial.code).bind(2, description).bind(3, family);
      material.bind(4, std::string_view(&materialType, 1)).bind(5, std::string_view(&situation, 1));
      material.bind(6, unit).run();
      model.materials.push_back(demoMaterial);
      principalDescription = description;
      demoProduct.principal = true;
    } else {
      // The box variant copies the description of the principal product just written and is always
      // measured in CX; it keeps that material's family, group and line.
      description = principalDescription + " CX C/12";
      unit = "CX";
      demoProduct.principal = false;
    }
    // Both kinds point at the last material written, as an index into model.materials.
    demoProduct.material = static_cast<int>(model.materials.size()) - 1;
    demoProduct.soldByWeight = unit == "KG";
    // Non-principal products store 0; principal ones store 1 unless the 10% chance comes up, in
    // which case PRINCIPAL stays null.
    std::optional<std::int64_t> principalFlag;
    if (!demoProduct.principal) {
      principalFlag = 0;
    } else if (!random.chance(0.1)) {
      principalFlag = 1;
    }
    // Product codes run 1001, 1002 and so on, one per index; the key starts at 1.
    product.bind(1, demoProduct.key).bind(2, 1000 + index + 1).bind(3, model.materials.back().code);
    product.bind(4, description).bind(5, unit).bind(6, line).bind(7, group).bind(8, principalFlag).run();
    model.products.push_back(demoProduct);
  }
}

// Which products each company sells: all for the first company, a share for
// the others (at least a handful, so that small databases still show them).
void assignCatalogs(DemoModel& model, DemoRandom& random) {
  // Catalogs hold indices into model.products, and the first ten products are in every catalog.
  // For a share below 1 the chance is drawn before the index test, so the stream advances once per
  // product.
  for (std::size_t companyIndex = 0; companyIndex < model.companies.size(); ++companyIndex) {
    DemoCompany& demoCompany = model.companies[companyIndex];
    const double share = companyDefinitions[companyIndex].catalogShare;
    for (int index = 0; index < static_cast<int>(model.products.size()); ++index) {
      if (share >= 1 || random.chance(share) || index < 10) {
        demoCompany.catalog.push_back(index);
      }
    }
  }
}

}  // namespace

// The codes of the company's active warehouses in definition order: company 1 yields 1 and 2, but
// not 9.
std::vector<int> DemoCompany::activeWarehouseCodes() const {
  std::vector<int> codes;
  for (const DemoWarehouse& warehouse : warehouses) {
    if (warehouse.active) {
      codes.push_back(warehouse.code);
    }
  }
  return codes;
}

// All steps share the stream from randomFor(1) and must run in this order: products need the group
// counts and line count written before them, and catalogs need the companies and products.
void generateCatalog(DemoModel& model) {
  DemoRandom random = model.randomFor(1);
  writeCompanies(model);
  const std::vector<int> groupsPerFamily = writeFamiliesAndGroups(model, random);
  const int lineCount = writeLines(model);
  writeProducts(model, random, groupsPerFamily, lineCount);
  assignCatalogs(model, random);
  model.summary.products = static_cast<int>(model.products.size());
  model.summary.companies = static_cast<int>(model.companies.size());
}

}  // namespace suitedb
