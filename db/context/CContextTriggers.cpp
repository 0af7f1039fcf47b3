// The trigger functions of the language name their targets by lists: files
// ("*": every table of the analysis and of the context), database
// functions ("*": the five a trigger wraps) and a position (before, after,
// or 0 for both). The context expands the lists into one operation per
// file, function and position on the triggers the file's parameters keep.
#include <string>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/items/CItemNameExtractor.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/CTrigger.h"

namespace vj {

namespace {

// Internal reference of the errors raised here.
constexpr unsigned int kCTXTRG_SOURCE = 3;

const wchar_t* CtxTrg_psz(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// The table manager's list of the tables, freed with it.
class CCtxTrgListeTables {
 public:
  explicit CCtxTrgListeTables(CTableManager* pclTM) {
    pclTM->xMakeTableDescriptionArray(CTableManager::kLISTE_PROGRAMME, &m_n, &m_p, 1);
  }
  ~CCtxTrgListeTables() { CTableManager::FreeDescriptionArray(&m_p, m_n); }
  CCtxTrgListeTables(const CCtxTrgListeTables&) = delete;
  CCtxTrgListeTables& operator=(const CCtxTrgListeTables&) = delete;
  unsigned int nGetCount() const { return m_p != nullptr ? m_n : 0; }
  const wchar_t* pszGetName(unsigned int i) const { return CtxTrg_psz(m_p[i].pszDescription); }

 private:
  CTableManager::_stTABLEDESCRIPTION* m_p = nullptr;
  unsigned int m_n = 0;
};

}  // namespace

CDataAccessParameters* CContext::__xpclParametresTrigger(const wchar_t* pszFichier, signed char bCree) {
  const bool bConnu = m_clTableManager.bTableNameExists(pszFichier, static_cast<signed char>(0));
  CDataAccessParameters* pcl = m_clTableManager.xpclGetDataAccessParameters(pszFichier, nullptr, 0, 1);
  // Parameters are made only for a name the table manager knows: an
  // unknown one fails without leaving parameters registered under it.
  if (pcl == nullptr && bCree != 0) {
    if (!bConnu) xThrowError(kCTXTRG_SOURCE, 21, 72123u, pszFichier);
    pcl = m_clTableManager.xpclGetDataAccessParameters(pszFichier, nullptr, 1, 1);
  }
  if (pcl != nullptr && !bConnu) xThrowError(kCTXTRG_SOURCE, 22, 72123u, pszFichier);
  return pcl;
}

void CContext::FOR_EVERY_FILE_AND_FUNCTION(signed char bCree, int eOperation, const wchar_t* pszFichiers,
                                           const wchar_t* pszFonctions, const wchar_t* pszProcedure,
                                           int ePosition) {
  if (ePosition < 0 || ePosition > static_cast<int>(CTrigger::ePOSITION_APRES))
    xThrowError(kCTXTRG_SOURCE, 20, 72605u, std::to_wstring(ePosition).c_str(), CtxTrg_psz(pszFonctions),
                CtxTrg_psz(pszProcedure));
  std::vector<std::wstring> tabFichiers;
  std::vector<std::wstring> tabFonctions;
  CItemNameExtractor clExtracteur;
  clExtracteur.xExtraction(CtxTrg_psz(pszFichiers), &tabFichiers, false);
  clExtracteur.xExtraction(CtxTrg_psz(pszFonctions), &tabFonctions, false);
  for (const std::wstring& sFichier : tabFichiers) {
    if (sFichier != L"*") {
      if (CDataAccessParameters* pcl = __xpclParametresTrigger(sFichier.c_str(), bCree))
        FOR_EVERY_FUNCTION(tabFonctions, pcl, ePosition, pszProcedure, eOperation);
      continue;
    }
    const CCtxTrgListeTables clListe(&m_clTableManager);
    for (unsigned int i = 0; i < clListe.nGetCount(); ++i) {
      const wchar_t* pszNom = clListe.pszGetName(i);
      if (!m_clTableManager.bTableNameExists(pszNom, static_cast<signed char>(0)))
        xThrowError(kCTXTRG_SOURCE, 23, 72123u, pszNom);
      if (CDataAccessParameters* pcl = __xpclParametresTrigger(pszNom, bCree))
        FOR_EVERY_FUNCTION(tabFonctions, pcl, ePosition, pszProcedure, eOperation);
    }
  }
}

void CContext::FOR_EVERY_FUNCTION(const std::vector<std::wstring>& tabFonctions, CDataAccessParameters* pclParametres,
                                  int ePosition, const wchar_t* pszProcedure, int eOperation) {
  for (const std::wstring& sFonction : tabFonctions) {
    if (sFonction == L"*") {
      for (const CTrigger::STFonction& st : CTrigger::sTabQBFunction)
        FOR_EVERY_TYPE(pclParametres, st.nId, ePosition, pszProcedure, eOperation);
    } else {
      FOR_EVERY_TYPE(pclParametres, CTrigger::sxnGetTriggerFunctionID(sFonction.c_str()), ePosition, pszProcedure,
                     eOperation);
    }
  }
}

void CContext::FOR_EVERY_TYPE(CDataAccessParameters* pclParametres, unsigned int nFonction, int ePosition,
                              const wchar_t* pszProcedure, int eOperation) {
  if (ePosition != 0) {
    xDoOperation(pclParametres, nFonction, ePosition, pszProcedure, eOperation);
    return;
  }
  xDoOperation(pclParametres, nFonction, CTrigger::ePOSITION_AVANT, pszProcedure, eOperation);
  xDoOperation(pclParametres, nFonction, CTrigger::ePOSITION_APRES, pszProcedure, eOperation);
}

void CContext::xDoOperation(CDataAccessParameters* pclParametres, unsigned int nFonction, int ePosition,
                            const wchar_t* pszProcedure, int eOperation) {
  const auto ePos = static_cast<CTrigger::ePOSITION>(ePosition);
  switch (eOperation) {
    case eTRIGGER_DECRIT:
      pclParametres->xAddTrigger(nFonction, ePos, pszProcedure, this);
      break;
    case eTRIGGER_ACTIVE:
      pclParametres->xActivateTrigger(nFonction, ePos);
      break;
    case eTRIGGER_DESACTIVE:
      pclParametres->xDeActivateTrigger(nFonction, ePos);
      break;
    case eTRIGGER_DETRUIT:
      pclParametres->xDeleteTrigger(nFonction, ePos);
      break;
    default:
      break;
  }
}

}  // namespace vj
