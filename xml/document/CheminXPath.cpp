/*
 * Compiles XPath text with libxml2 and evaluates it over an XML document, handing back results as
 * wide strings. s_pclCompile screens and compiles the text; the object it returns keeps the
 * compiled form, and vpiEvalue runs that on the document owning the given node and wraps the
 * outcome in a CResultatXPath. A result holds a reference on its document because its node set
 * points into that tree. Failures return null and fill the error object when one is given.
 */
#include "xml/document/CheminXPath.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <new>
#include <string>

#include "util/errors/CXError.h"
#include "util/strings/CXYStringConversion.h"
#include "xml/document/DocumentXML.h"
#include "xml/module/ErrorDef4.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo4;

namespace {

// Converts without freeing: a caller that got psz from a libxml2 allocation must still xmlFree it.
CXYString<wchar_t> sTexte(const xmlChar* psz) {
  if (psz == nullptr) return CXYString<wchar_t>();
  return UTF8_To_CWString(reinterpret_cast<const char*>(psz));
}

// The reason libxml2 gave for the last failure of the context, or "".
std::wstring sRaison(const xmlXPathContext* pCtxt) {
  // The message belongs to the context, so it is copied here and must be asked for before
  // xmlXPathFreeContext.
  std::wstring s;
  if (pCtxt != nullptr && pCtxt->lastError.message != nullptr) {
    s = UTF8_To_CWString(pCtxt->lastError.message).pszGet();
    while (!s.empty() && (s.back() == L'\n' || s.back() == L' ')) s.pop_back();
  }
  return s;
}

// Whether the text is UTF-8 of characters XML allows (tab, line ends and
// from the blank on, no surrogates). libxml2's XPath parser reports any
// other character on the process's error output, whatever the context
// says: such a path is refused before it gets there.
bool bCaracteresXML(const char* psz) {
  const auto* p = reinterpret_cast<const unsigned char*>(psz);
  while (*p != 0) {
    unsigned int c = *p;
    int nSuite = 0;
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. E2 82 AC
    // gives 2, then 0x82, then 0x20AC.
    if (c < 0x80) {
      nSuite = 0;
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F;
      nSuite = 1;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F;
      nSuite = 2;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07;
      nSuite = 3;
    } else {
      // A continuation byte in lead position (80 to BF) or a byte from F8 up ends here.
      return false;
    }
    ++p;
    for (int i = 0; i < nSuite; ++i, ++p) {
      // The terminating zero fails this test too, so a sequence cut short never reads past the end
      // of the string.
      if ((*p & 0xC0) != 0x80) return false;
      c = c << 6 | (*p & 0x3F);
    }
    static constexpr unsigned int tabMinimum[4] = {0, 0x80, 0x800, 0x10000};
    // C0 AF decodes to 0x2F, below the 0x80 minimum for two bytes.
    if (c < tabMinimum[nSuite]) return false;  // an overlong form
    const bool bPermis = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    if (!bPermis) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- path

CCheminXPath::CCheminXPath(_xmlXPathCompExpr* pExpression, const char* pszChemin)
    : m_pExpression(pExpression), m_sChemin(UTF8_To_CWString(pszChemin)) {}

CCheminXPath::~CCheminXPath() { xmlXPathFreeCompExpr(m_pExpression); }

// fetch_sub returns the count before the decrement, so 1 means this was the last reference.
void CCheminXPath::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

CCheminXPath* CCheminXPath::s_pclCompile(const char* pszChemin, CXError* pclErreur) {
  if (pszChemin == nullptr) pszChemin = "";
  if (!bCaracteresXML(pszChemin)) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_CHEMIN, UTF8_To_CWString(pszChemin).pszGet(),
                              L"a character XML does not allow");
    }
    return nullptr;
  }
  // A context of its own for the messages: compiling reads no document.
  xmlXPathContext* pCtxt = xmlXPathNewContext(nullptr);
  if (pCtxt == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
    return nullptr;
  }
  // The silent handler must be set before compiling; lastError is still filled, which is what
  // sRaison reads.
  pCtxt->error = [](void*, xmlErrorPtr) {};  // a refused path prints nothing
  xmlXPathCompExpr* p = xmlXPathCtxtCompile(pCtxt, reinterpret_cast<const xmlChar*>(pszChemin));
  if (p == nullptr) {
    if (pclErreur != nullptr) {
      const CXYString<wchar_t> sChemin = UTF8_To_CWString(pszChemin);
      pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_CHEMIN, sChemin.pszGet(), sRaison(pCtxt).c_str());
    }
    xmlXPathFreeContext(pCtxt);
    return nullptr;
  }
  xmlXPathFreeContext(pCtxt);
  // On success the new object owns p; if the allocation fails, p is still ours to free.
  auto* pcl = new (std::nothrow) CCheminXPath(p, pszChemin);
  if (pcl == nullptr) {
    xmlXPathFreeCompExpr(p);
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
  }
  return pcl;
}

IResultatXPath* CCheminXPath::vpiEvalue(INoeudXML* piDocument, CXError* pclErreur) {
  // A null pointer and a foreign INoeudXML implementation both give null here and the same error.
  // The node only serves to find its document: it is not made the context node.
  auto* pclNoeud = dynamic_cast<CNoeudXML*>(piDocument);
  if (pclNoeud == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_EVALUATION, m_sChemin.pszGet(), L"");
    return nullptr;
  }
  CDocumentXML* pclDocument = pclNoeud->pclGetDocument();
  xmlXPathContext* pCtxt = xmlXPathNewContext(pclDocument->pGetDoc());
  if (pCtxt == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
    return nullptr;
  }
  pCtxt->error = [](void*, xmlErrorPtr) {};
  xmlXPathObject* pRes = xmlXPathCompiledEval(m_pExpression, pCtxt);
  if (pRes == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_EVALUATION, m_sChemin.pszGet(), sRaison(pCtxt).c_str());
    }
    xmlXPathFreeContext(pCtxt);
    return nullptr;
  }
  xmlXPathFreeContext(pCtxt);
  auto* pcl = new (std::nothrow) CResultatXPath(pclDocument, pRes);
  if (pcl == nullptr) {
    xmlXPathFreeObject(pRes);
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
  }
  return pcl;
}

// ---------------------------------------------------------------- result

CResultatXPath::CResultatXPath(CDocumentXML* pclDocument, _xmlXPathObject* pResultat)
    : m_pclDocument(pclDocument), m_pResultat(pResultat) {
  m_pclDocument->AddRef();
}

// The result goes first: freeing a node set looks at its nodes, so the document must still be
// alive.
CResultatXPath::~CResultatXPath() {
  xmlXPathFreeObject(m_pResultat);
  m_pclDocument->Release();
}

void CResultatXPath::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// An empty node set is still a node set, hence not a value.
bool CResultatXPath::vbEstValeur() { return m_pResultat->type != XPATH_NODESET; }

// A node set converts to the full text of its first node in document order: for <a>x<b>y</b>z</a>
// this gives "xyz", while sGetTexteNoeud(0) gives "x".
CXYString<wchar_t> CResultatXPath::sGetValeur() {
  xmlChar* psz = xmlXPathCastToString(m_pResultat);
  CXYString<wchar_t> s = sTexte(psz);
  xmlFree(psz);
  return s;
}

int CResultatXPath::vnGetNbNoeud() {
  // libxml2 may represent an empty set by a null nodesetval.
  if (m_pResultat->type != XPATH_NODESET || m_pResultat->nodesetval == nullptr) return 0;
  return m_pResultat->nodesetval->nodeNr;
}

CXYString<wchar_t> CResultatXPath::sGetTexteNoeud(int nIndice) {
  // A result that is not a node set counts 0 nodes, so this test also guards the nodesetval access
  // below.
  if (nIndice < 0 || nIndice >= vnGetNbNoeud()) return CXYString<wchar_t>();
  const xmlNode* p = m_pResultat->nodesetval->nodeTab[nIndice];
  if (p == nullptr) return CXYString<wchar_t>();
  switch (p->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
      return sTexte(p->content);
    case XML_ATTRIBUTE_NODE: {
      // An attribute keeps its value in child nodes, not in content; the call builds a new string
      // that must be freed.
      xmlChar* psz = xmlNodeGetContent(p);
      CXYString<wchar_t> s = sTexte(psz);
      xmlFree(psz);
      return s;
    }
    // Only the first direct text or CDATA child counts; text inside nested elements is not
    // gathered.
    case XML_ELEMENT_NODE:
      for (const xmlNode* q = p->children; q != nullptr; q = q->next) {
        if (q->type == XML_TEXT_NODE || q->type == XML_CDATA_SECTION_NODE) return sTexte(q->content);
      }
      return CXYString<wchar_t>();
    // Comments, processing instructions and namespace nodes give an empty text. A namespace node
    // is really an xmlNs, so no xmlNode field beyond type may be read from it.
    default:
      return CXYString<wchar_t>();
  }
}

}  // namespace vj
