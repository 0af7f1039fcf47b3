/*
 * Binds a procedure of the language to a function number and a position, and translates between
 * function numbers and names. Both constructors take a reference on the procedure and the
 * destructor gives it back, so a trigger and its copy can go in either order. One static table
 * serves both directions of the translation.
 */
#include "db/tablemanager/CTrigger.h"

#include <memory>
#include <string>

#include "db/module/ErreursQB.h"
#include "include/IAppelMethode.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

CTrigger::CTrigger(unsigned int nId, ePOSITION ePosition, IAppelMethode* piProcedure, const wchar_t* pszNom)
    : m_nId(nId), m_ePosition(ePosition), m_piProcedure(piProcedure), m_sNom(pszNom != nullptr ? pszNom : L"") {
  if (m_piProcedure != nullptr) m_piProcedure->vAddRef();
}

CTrigger::CTrigger(const CTrigger& cl)
    : CVJUnknown(cl),
      m_nId(cl.m_nId),
      m_ePosition(cl.m_ePosition),
      m_piProcedure(cl.m_piProcedure),
      m_sNom(cl.m_sNom),
      m_bActif(cl.m_bActif) {
  if (m_piProcedure != nullptr) m_piProcedure->vAddRef();
}

CTrigger* CTrigger::vxpclCopyContext(CContext* /*pclContexte*/, CHashTableBounce* pclCopies) const {
  auto pcl = std::make_unique<CTrigger>(*this);
  // Recorded while the smart pointer still owns the copy: if recording throws, the copy is deleted
  // and its destructor gives back the procedure's reference.
  if (pclCopies != nullptr) pclCopies->xAddElement(const_cast<CTrigger*>(this), pcl.get());
  return pcl.release();
}

const CTrigger::STFonction CTrigger::sTabQBFunction[5] = {
    {16, {L"HModifie", L"HModify", L"H\u4FEE\u6539"}},
    {0, {L"HAjoute", L"HAdd", L"H\u6DFB\u52A0\u8BB0\u5F55"}},
    {21, {L"HSupprime", L"HDelete", L"H\u5220\u9664\u8BB0\u5F55"}},
    {3, {L"HEcrit", L"HWrite", L"H\u5199\u8BB0\u5F55"}},
    {18, {L"HRaye", L"HCross", L"H\u5212\u7EBF"}},
};

const wchar_t* CTrigger::spszGetTriggerFunctionNameByID(unsigned int nId) {
  // Number 16 gives HModify when the module's language is 65 and HModifie otherwise; the Chinese
  // names serve only the search by name.
  for (const STFonction& st : sTabQBFunction)
    if (st.nId == nId) return st.pszNom[ms_nLangueModule == kLANGUE_ANGLAIS ? 1 : 0];
  return nullptr;
}

unsigned int CTrigger::sxnGetTriggerFunctionID(const wchar_t* pszNom) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  for (const STFonction& st : sTabQBFunction) {
    // "hmodify_55" gives 16, while "HAdd_55" matches nothing and ends in error 72603.
    for (const wchar_t* pszCandidat : st.pszNom) {
      if (STR_nCompareW(psz, pszCandidat, STRCMP_IGNORE_CASSE) == 0) return st.nId;
      // The compatibility names of the modification.
      if (st.nId == 16 && STR_nCompareW(psz, (std::wstring(pszCandidat) + L"_55").c_str(), STRCMP_IGNORE_CASSE) == 0)
        return st.nId;
    }
  }
  xThrowError(119u, 0u, 72603u, psz);
}

CTrigger::~CTrigger() {
  if (m_piProcedure != nullptr) m_piProcedure->vRelease();
}

}  // namespace vj
