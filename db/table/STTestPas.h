// STTestPas: the answers of the browse key's test (found, in range) on the
// record a table's step just read, made by the step itself where they stand
// for that test (CTable::xbHLitxxxTeste), given back to the access's browse
// rather than kept in the access for it to take (DonneTestEnregistrement).
// Holds no reference: the key is only compared with the browse's own.
#pragma once

namespace vj {

class CItemData;

struct STTestPas {
  const CItemData* pclCle = nullptr;  // the key the answers were made on; null: none given
  bool bTrouve = true;
  bool bIntervalle = true;
};

}  // namespace vj
