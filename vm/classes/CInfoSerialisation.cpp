/*
 * Builds the spellings of a name used in serialisation and hands out pointers into the stored
 * results. Member requests go through a cache hung on the member by an atomic pointer, while a
 * class fills its own base part under a once flag. Both paths end in the same fill routine.
 */
#include "vm/classes/CInfoSerialisation.h"

#include "util/strings/CodePages.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CKLClass.h"

namespace vj {

// A null name is treated as empty. The user name is kept as the pointer received, so that text
// must outlive this object.
void CInfoSerialisation::__Remplit(const wchar_t* pszNom) {
  m_pszNomUtilisateur = pszNom != nullptr ? pszNom : L"";
  m_strNomStandard.SetStandard(m_pszNomUtilisateur);
  m_strNomXMLUTF8.nAffecteUTF32(m_pszNomUtilisateur, -1, static_cast<int>(kCodePageUTF8));
  m_strNomXML1252.nAffecteUTF32(m_pszNomUtilisateur, -1, static_cast<int>(kCodePageWindows1252));
}

CInfoSerialisation* CInfoSerialisation::__s_pclGetCache(CInfoMembre& clMembre) {
  CInfoSerialisation* pcl = clMembre.m_pclInfoSerialisation.load(std::memory_order_acquire);
  if (pcl != nullptr) return pcl;
  auto* pclNouveau = new CInfoSerialisation();
  pclNouveau->__Remplit(clMembre.pszGetNomSerialisation());
  // Another thread may have published first: its cache is the one.
  if (clMembre.m_pclInfoSerialisation.compare_exchange_strong(pcl, pclNouveau, std::memory_order_acq_rel)) {
    return pclNouveau;
  }
  // The failed exchange has put the published pointer in pcl, so the duplicate, seen by no other
  // thread, can go.
  delete pclNouveau;
  return pcl;
}

const wchar_t* CInfoSerialisation::s_pszGetNomUtilisateur(CInfoMembre& clMembre) {
  return __s_pclGetCache(clMembre)->m_pszNomUtilisateur;
}

const wchar_t* CInfoSerialisation::s_pszGetNomStandard(CInfoMembre& clMembre) {
  return __s_pclGetCache(clMembre)->m_strNomStandard.pszGet();
}

const char* CInfoSerialisation::s_pszGetNomXML(CInfoMembre& clMembre, EEncodage eEncodage) {
  return __s_pclGetCache(clMembre)->__pszGetNomXML(eEncodage);
}

const char* CInfoSerialisation::s_pszGetNomXML(CKLClass& clClasse, EEncodage eEncodage) {
  CInfoSerialisation& cl = clClasse;
  std::call_once(cl.m_clUneFois, [&] { cl.__Remplit(clClasse.clGetNom().pszGet()); });
  return cl.__pszGetNomXML(eEncodage);
}

}  // namespace vj
