// What the tests of enumerations and combinations reach beside them: the
// declaration of a test's types to the machine's class loader; a spy over
// the external type manager's services; an element of compiled
// code with its dynamic linker, whose links are written as the link block
// reader would leave them; builders of members.
// Header-only: only the machine's tests use them.
#pragma once

#include <cwchar>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/classes/CGestPOO.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CLinkEnumerationCombinaison.h"
#include "vm/types/CTypeExterne.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}  // namespace vj

namespace vj::test {

using STRef = CMembreEnumerationCombinaisonBase::STRef;

// ---- Members -------------------------------------------------------------------------

inline CValeurEnumerationUnique* Valeur(const wchar_t* pszNom, STRef stRef, STRef stAlias = {},
                                        const CAny& clValeur = CAny()) {
  auto* p = new CValeurEnumerationUnique(pszNom, clValeur, stRef);
  p->SetAlias(stAlias);
  return p;
}

inline COptionCombinaisonUnique* Option(const wchar_t* pszNom, STRef stRef, const CAny& clValeur = CAny(),
                                        std::initializer_list<STRef> inclus = {}) {
  auto* p = new COptionCombinaisonUnique(pszNom, clValeur, stRef);
  for (const STRef& st : inclus) p->AjouteInclus(st);
  return p;
}

// ---- The class loader ------------------------------------------------------------------

// A type a test made for an element, declared to the machine's class loader
// as the element's code information declares it: the loader keeps one
// reference and ends it with the context (Term); links find it by name
// from then on.
inline CEnumerationExec* pclDeclare(CGestPOOExec& clGest, CEnumerationExec* p) {
  clGest.bDecritEnumeration(p);
  return p;
}
inline CCombinaisonExec* pclDeclare(CGestPOOExec& clGest, CCombinaisonExec* p) {
  clGest.bDecritCombinaison(p);
  return p;
}

// ---- An element of compiled code ---------------------------------------------------------

// Its linker (over the class loader given) and the element; links are
// appended with their data at the end of the linker's buffer.
class CElementTest {
 public:
  explicit CElementTest(CGestPOO* pclGestPOO) : m_clLinker(pclGestPOO), m_clElement(&m_clLinker) {}

  CDynamicLinker& clLinker() { return m_clLinker; }
  CElementExecution& clElement() { return m_clElement; }

  // The link data for a list of names, at the buffer's end.
  u32 nEcritNoms(std::initializer_list<const wchar_t*> noms) {
    CVJBufferMark& b = m_clLinker.clGetBuffer();
    b.Seek(0, CVJBuffer::BUFFER_SEEK_FIN);
    const u32 nPosition = static_cast<u32>(b.dwGetOffset());
    const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&b);
    b << static_cast<u32>(noms.size());
    for (const wchar_t* psz : noms) CValeurEnumerationUnique(psz, STRef{}).vbSerialiseLinkMembre(b);
    CVJBufferMark::s_WriteEndMark(&b, nDebut);
    return nPosition;
  }
  // Appends a link; its number.
  int nAjouteLienEnumeration(const wchar_t* pszNom, std::initializer_list<const wchar_t*> noms) {
    CTString clNom(pszNom), clComposante;
    auto* p = new CLinkEnumeration(clNom, clComposante);
    p->SetPosition(nEcritNoms(noms));
    m_clLinker.AjouteLink(p);
    return m_clLinker.nGetNbLink() - 1;
  }
  int nAjouteLienCombinaison(const wchar_t* pszNom, std::initializer_list<const wchar_t*> noms) {
    CTString clNom(pszNom), clComposante;
    auto* p = new CLinkCombinaison(m_clLinker, clNom, clComposante);
    p->SetPosition(nEcritNoms(noms));
    m_clLinker.AjouteLink(p);
    return m_clLinker.nGetNbLink() - 1;
  }
  CLinkEnumeration* pclLienEnumeration(int n) {
    auto* p = dynamic_cast<CLinkType*>(m_clLinker.__pclGetLink(n, nullptr));
    return p != nullptr ? p->vpclGetCLinkEnumeration() : nullptr;
  }
  CLinkCombinaison* pclLienCombinaison(int n) {
    auto* p = dynamic_cast<CLinkType*>(m_clLinker.__pclGetLink(n, nullptr));
    return p != nullptr ? p->vpclGetCLinkCombinaison() : nullptr;
  }

 private:
  CDynamicLinker m_clLinker;
  CElementExecution m_clElement;
};

// ---- The external type manager -------------------------------------------------------------

// Counts what the external type manager is asked while it is installed (for
// its scope); every request goes on to the manager's own services.
class CEspionManagerTypeExterne final : public CManagerTypeExterne::IServices {
 public:
  CEspionManagerTypeExterne() : m_piReel(CManagerTypeExterne::ms_piServices) {
    CManagerTypeExterne::ms_piServices = this;
  }
  ~CEspionManagerTypeExterne() { CManagerTypeExterne::ms_piServices = m_piReel; }
  CEspionManagerTypeExterne(const CEspionManagerTypeExterne&) = delete;
  CEspionManagerTypeExterne& operator=(const CEspionManagerTypeExterne&) = delete;

  int veGetOperation(CEnumerationCombinaisonExec& a, CEnumerationCombinaisonExec& b, CTypeOperation& op,
                     unsigned int nOptions, CXError* pclErreur) override {
    ++m_nOperations;
    return m_piReel->veGetOperation(a, b, op, nOptions, pclErreur);
  }
  CCombinaisonExterne* vpclGetCombinaisonExterne(CCombinaisonExecCommun* pcl) override {
    return m_piReel->vpclGetCombinaisonExterne(pcl);
  }
  CEnumerationExterne* vpclGetEnumerationExterne(CEnumerationExecCommun* pcl) override {
    return m_piReel->vpclGetEnumerationExterne(pcl);
  }
  void vSupprimeType(CTypeExterne* pcl) override {
    ++m_nSupprimes;
    m_piReel->vSupprimeType(pcl);
  }

  int m_nOperations = 0;
  int m_nSupprimes = 0;

 private:
  CManagerTypeExterne::IServices* m_piReel;
};

}  // namespace vj::test
