// What a query node answers to the record functions of the language that
// its kind does not support.
#include "db/query/CQuery.h"

namespace vj {

void CQuery::xHLit(i64 /*nNumero*/, u64 /*nOptions*/, int /*eLock*/, bool /*bGarderSupprime*/) {}
void CQuery::xHLitxxx(const wchar_t* /*pszItem*/, int /*eDirection*/, i64 /*nNumero*/, u64 /*nOptions*/) {}
void CQuery::xHRecherche(void* /*piMachine*/, const wchar_t* /*pszItem*/, const CAny* /*pclValeur*/,
                         u64 /*nOptions*/) {}
void CQuery::xHModifie(i64 /*nNumero*/, u64 /*nOptions*/, const wchar_t* /*pszReplication*/) {}
void CQuery::xHAjoute(u64 /*nOptions*/, CDistinctRecordHash* /*pclDistinct*/, const wchar_t* /*pszReplication*/) {}
i64 CQuery::xllHNbEnr(u64 /*nOptions*/, int /*eEtat*/) { return -1; }
i64 CQuery::xllStatNbRecord(const wchar_t* /*pszItem*/) { return -1; }
i64 CQuery::xllStatNbDDuplicates(const wchar_t* /*pszItem*/) { return -1; }
i64 CQuery::vxllStatNbRecordRange(CItemData* /*pclItemData*/, const CAny* /*pclMin*/, const CAny* /*pclMax*/,
                                  bool /*bMinInclus*/, bool /*bMaxInclus*/, bool /*bFlag1*/, bool /*bFlag2*/) {
  return -1;
}
i64 CQuery::xllStatNbRecordRange(const wchar_t* /*pszItem*/, const CAny* /*pclMin*/, const CAny* /*pclMax*/,
                                 bool /*bMinInclus*/, bool /*bMaxInclus*/, bool /*bFlag1*/, bool /*bFlag2*/) {
  return -1;
}

void CQuery::xSearch(IItemData* /*piItem*/, const CAny* /*pclValeur*/, u64 /*nOptions*/) {}
std::wstring CQuery::xpzHFiltre(const wchar_t* /*pszCondition*/, int /*nOptions*/) { return std::wstring(); }
void CQuery::_xHOuvre(int /*eAcces*/, u64 /*nOptions*/, const wchar_t* /*pszPassword*/) {}
void CQuery::xHCreationSiInexistant(const CCreateParameters& /*stParametres*/) {}
void CQuery::vxHRAZ(const wchar_t* /*pszItem*/, u32 /*nOptions*/, CRecord* /*pclRecord*/) { SetNewRecordMark(); }

}  // namespace vj
