/*
 * Loads, builds and queries XML trees through libxml2 and hands them out as reference-counted
 * objects. Each load or creation makes a CDocumentXML holding one reference, wraps it in an object
 * that takes its own, then drops the first, so the tree lives until the last node, attribute or
 * new-document object on it is released. A node object whose m_pNoeud is null stands for the
 * document, and navigation starts there with vpiGetRacine or vpiGetFils. A new document is given
 * its root once, filled through its nodes and then written out whole.
 */
#include "xml/document/DocumentXML.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <string>

#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYStringConversion.h"
#include "xml/document/CheminXPath.h"
#include "xml/module/ErrorDef4.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo4;

namespace {

// CDATA counts as text. Comments, processing instructions and other node types match neither kind,
// so callers that filter with it step over them, and an unknown nGenre matches nothing.
bool bGenre(const xmlNode* p, int nGenre) {
  if (nGenre == INoeudXML::kELEMENT) return p->type == XML_ELEMENT_NODE;
  if (nGenre == INoeudXML::kTEXTE) return p->type == XML_TEXT_NODE || p->type == XML_CDATA_SECTION_NODE;
  return false;
}

// The name as written: the prefix, ":", the local name.
std::string sNomQualifie(const xmlChar* pszNom, const xmlNs* pNs) {
  // A default namespace has a null prefix, so its elements give the local name alone: prefix "a"
  // and name "b" give "a:b", while no prefix gives "b".
  std::string s;
  if (pNs != nullptr && pNs->prefix != nullptr) {
    s = reinterpret_cast<const char*>(pNs->prefix);
    s += ':';
  }
  if (pszNom != nullptr) s += reinterpret_cast<const char*>(pszNom);
  return s;
}

// Loading, compiling a path and creating a document all pass through here, as each may be the
// first use of libxml2. call_once makes threads that arrive together wait until the initialisation
// is done.
void InitParseur() {
  static std::once_flag s_cl;
  std::call_once(s_cl, [] { xmlInitParser(); });
}

}  // namespace

// ---------------------------------------------------------------- document

CDocumentXML::~CDocumentXML() { xmlFreeDoc(m_pDoc); }

// fetch_sub returns the count before the decrement, so 1 means this was the last reference. The
// acquire-release order makes the writes of the other holders visible before the tree is freed.
void CDocumentXML::Release() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// ---------------------------------------------------------------- new documents

CDocumentXMLNouveau::CDocumentXMLNouveau(CDocumentXML* pclDocument) : m_pclDocument(pclDocument) {
  m_pclDocument->AddRef();
}
CDocumentXMLNouveau::~CDocumentXMLNouveau() { m_pclDocument->Release(); }

void CDocumentXMLNouveau::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// Works once per document: with a root already present the call returns null, as it does for a
// null, empty or invalid name.
INoeudXML* CDocumentXMLNouveau::vpiCreeRacine(const char* pszNom) {
  xmlDoc* pDoc = m_pclDocument->pGetDoc();
  // A root replaced would free the nodes its holders still point to.
  if (xmlDocGetRootElement(pDoc) != nullptr || pszNom == nullptr || pszNom[0] == 0) return nullptr;
  // xmlValidateName returns 0 for a valid name; its second argument 0 refuses surrounding spaces.
  // A colon is allowed in an XML Name, so "a:b" passes.
  if (xmlValidateName(reinterpret_cast<const xmlChar*>(pszNom), 0) != 0) return nullptr;
  xmlNode* p = xmlNewDocNode(pDoc, nullptr, reinterpret_cast<const xmlChar*>(pszNom), nullptr);
  if (p == nullptr) return nullptr;
  // The object is allocated before the node is linked. Until xmlDocSetRootElement the node belongs
  // to nobody and can be freed here on failure; afterwards the tree owns it and freeing it
  // separately would free it twice.
  auto* pcl = new (std::nothrow) CNoeudXML(m_pclDocument, p);
  if (pcl == nullptr) {
    xmlFreeNode(p);
    return nullptr;
  }
  xmlDocSetRootElement(pDoc, p);
  return pcl;
}

// The document is serialised whole into a buffer allocated by libxml2, handed to piSortie in one
// call and freed right after, so the text is valid only during vbContenuXML. The result is what
// the receiver returned.
bool CDocumentXMLNouveau::vbEcrit(IContenuXMLSortie* piSortie, int nOptions, CXError* pclErreur) {
  if (piSortie == nullptr) return false;
  xmlChar* pTexte = nullptr;
  int nLongueur = 0;
  // The function has no return value: failure shows only as a null buffer. The length counts
  // bytes, not characters.
  xmlDocDumpFormatMemoryEnc(m_pclDocument->pGetDoc(), &pTexte, &nLongueur, "UTF-8",
                            (nOptions & kECRITURE_INDENTEE) != 0 ? 1 : 0);
  if (pTexte == nullptr || nLongueur < 0) {
    if (pTexte != nullptr) xmlFree(pTexte);
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
    return false;
  }
  const bool b = piSortie->vbContenuXML(reinterpret_cast<const char*>(pTexte), nLongueur, pclErreur);
  xmlFree(pTexte);
  return b;
}

// ---------------------------------------------------------------- nodes

CNoeudXML::CNoeudXML(CDocumentXML* pclDocument, _xmlNode* pNoeud) : m_pclDocument(pclDocument), m_pNoeud(pNoeud) {
  m_pclDocument->AddRef();
}
CNoeudXML::~CNoeudXML() { m_pclDocument->Release(); }

void CNoeudXML::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// A deque does not move its elements when one is added at the end, so pointers returned earlier
// stay valid. A vector would move the strings, and with them the characters of short ones stored
// inside the string object. Each call adds an entry that stays until the node object is deleted.
const char* CNoeudXML::__pszGarde(std::string&& s) { return m_tabTexte.emplace_back(std::move(s)).c_str(); }

// Answers only on the document object; an element or text node gives null, as does a document
// without a root.
INoeudXML* CNoeudXML::vpiGetRacine(int) {
  if (m_pNoeud != nullptr) return nullptr;
  xmlNode* p = xmlDocGetRootElement(m_pclDocument->pGetDoc());
  return p != nullptr ? new (std::nothrow) CNoeudXML(m_pclDocument, p) : nullptr;
}

// A name without prefix is returned straight from the tree. One with a prefix exists nowhere as a
// single text, so it is built and kept in the node object.
const char* CNoeudXML::vpszGetNom() {
  if (m_pNoeud == nullptr || m_pNoeud->type != XML_ELEMENT_NODE) return "";
  if (m_pNoeud->ns == nullptr || m_pNoeud->ns->prefix == nullptr) {
    return m_pNoeud->name != nullptr ? reinterpret_cast<const char*>(m_pNoeud->name) : "";
  }
  return __pszGarde(sNomQualifie(m_pNoeud->name, m_pNoeud->ns));
}

std::string CNoeudXML::sTexteUTF8() const {
  std::string s;
  // xmlDoc and xmlNode begin with the same fields (type, children, parent, next), so the document
  // can be walked as if it were a node.
  const xmlNode* pDepart = m_pNoeud != nullptr ? m_pNoeud : reinterpret_cast<const xmlNode*>(m_pclDocument->pGetDoc());
  if (pDepart->type == XML_TEXT_NODE || pDepart->type == XML_CDATA_SECTION_NODE) {
    if (pDepart->content != nullptr) s = reinterpret_cast<const char*>(pDepart->content);
    return s;
  }
  // Depth-first over the descendants without recursion; entity references
  // are not entered.
  const xmlNode* p = pDepart->children;
  // For <a>x<b>y</b>z</a> started at a: x, then b, down to y, up to b since y has no next, then z,
  // then up to a, which ends the walk with "xyz".
  while (p != nullptr) {
    if ((p->type == XML_TEXT_NODE || p->type == XML_CDATA_SECTION_NODE) && p->content != nullptr) {
      s += reinterpret_cast<const char*>(p->content);
    }
    // Only elements are entered. The children of an entity reference are the declaration itself,
    // whose parent is the DTD, so the climb below would leave the subtree instead of coming back
    // to it.
    if (p->type == XML_ELEMENT_NODE && p->children != nullptr) {
      p = p->children;
      continue;
    }
    // Climbs to the nearest ancestor that has a next sibling. Reaching pDepart stops the walk;
    // without that test it would go on into the siblings of the starting node.
    while (p != nullptr && p->next == nullptr) {
      p = p->parent;
      if (p == pDepart) p = nullptr;
    }
    if (p != nullptr) p = p->next;
  }
  return s;
}

CXYString<wchar_t> CNoeudXML::sGetTexte() {
  const std::string s = sTexteUTF8();
  return UTF8_To_CWString(s.data(), static_cast<int>(s.size()));
}

CXYString<wchar_t> CNoeudXML::sGetTexteComplet(int) { return sGetTexte(); }

// Text nodes only; an element gives "" even when it contains text. The pointer leads into the
// tree, not into m_tabTexte.
const char* CNoeudXML::vpszGetValeur() {
  if (m_pNoeud == nullptr || !bGenre(m_pNoeud, kTEXTE) || m_pNoeud->content == nullptr) return "";
  return reinterpret_cast<const char*>(m_pNoeud->content);
}

// Compares the name as written in the document, prefix included, and not the namespace address. s
// is changed only when the attribute is found; an attribute with an empty value returns true with
// s empty.
bool CNoeudXML::__bAttribut(const char* pszNom, std::string& s) const {
  if (m_pNoeud == nullptr || m_pNoeud->type != XML_ELEMENT_NODE || pszNom == nullptr) return false;
  for (const xmlAttr* pa = m_pNoeud->properties; pa != nullptr; pa = pa->next) {
    if (sNomQualifie(pa->name, pa->ns) != pszNom) continue;
    s.clear();
    // The value is a list of nodes: an entity reference splits it into several texts, which are
    // joined here without the reference.
    for (const xmlNode* p = pa->children; p != nullptr; p = p->next) {
      if (p->type == XML_TEXT_NODE && p->content != nullptr) s += reinterpret_cast<const char*>(p->content);
    }
    return true;
  }
  return false;
}

// Null means that the attribute is absent, "" that it is present and empty.
const char* CNoeudXML::vpszGetAttribut(const char* pszNom) {
  std::string s;
  if (!__bAttribut(pszNom, s)) return nullptr;
  return __pszGarde(std::move(s));
}

// The object holds its own copy of the value, so a later vbSetAttribut does not change it.
IAttributXML* CNoeudXML::vpiGetAttributXML(const char* pszNom) {
  std::string s;
  if (!__bAttribut(pszNom, s)) return nullptr;
  return new (std::nothrow) CAttributXML(m_pclDocument, std::move(s));
}

// nIndice counts from 0 among the children of the wanted kind only: in <a>t<b/>u<c/></a>, element
// 1 is c. Each call walks from the first child, so vbSuivant is cheaper for going through a long
// list.
INoeudXML* CNoeudXML::vpiGetFils(int nIndice, int nGenre) {
  if (nIndice < 0) return nullptr;
  xmlNode* p = m_pNoeud != nullptr ? m_pNoeud->children : m_pclDocument->pGetDoc()->children;
  for (; p != nullptr; p = p->next) {
    if (!bGenre(p, nGenre)) continue;
    if (nIndice-- == 0) return new (std::nothrow) CNoeudXML(m_pclDocument, p);
  }
  return nullptr;
}

// With no namespace given, xmlNewTextChild gives the child that of its parent. A null text makes
// an empty element.
INoeudXML* CNoeudXML::vpiAjouteFils(const char* pszNom, const char* pszTexte) {
  if (m_pNoeud == nullptr || m_pNoeud->type != XML_ELEMENT_NODE || pszNom == nullptr || pszNom[0] == 0) return nullptr;
  if (xmlValidateName(reinterpret_cast<const xmlChar*>(pszNom), 0) != 0) return nullptr;
  // The text is escaped as the text of the element.
  xmlNode* p = xmlNewTextChild(m_pNoeud, nullptr, reinterpret_cast<const xmlChar*>(pszNom),
                               reinterpret_cast<const xmlChar*>(pszTexte));
  if (p == nullptr) return nullptr;
  return new (std::nothrow) CNoeudXML(m_pclDocument, p);
}

// xmlSetProp replaces the value of an attribute that already exists, so setting a name twice
// leaves one attribute. A null value is stored as an empty one.
bool CNoeudXML::vbSetAttribut(const char* pszNom, const char* pszValeur) {
  if (m_pNoeud == nullptr || m_pNoeud->type != XML_ELEMENT_NODE || pszNom == nullptr || pszNom[0] == 0) return false;
  if (xmlValidateName(reinterpret_cast<const xmlChar*>(pszNom), 0) != 0) return false;
  return xmlSetProp(m_pNoeud, reinterpret_cast<const xmlChar*>(pszNom),
                    reinterpret_cast<const xmlChar*>(pszValeur != nullptr ? pszValeur : "")) != nullptr;
}

// Moves this same object along its siblings instead of making a new one. When none matches, it
// stays on its current node and remains usable.
bool CNoeudXML::vbSuivant(int nGenre, int) {
  if (m_pNoeud == nullptr) return false;
  for (xmlNode* p = m_pNoeud->next; p != nullptr; p = p->next) {
    if (bGenre(p, nGenre)) {
      m_pNoeud = p;
      return true;
    }
  }
  return false;
}

// The machine's writer puts a component object's own text inside the
// element unchanged, between a line end after the opening tag and a line end
// and indentation before the closing one: the content is given back as it
// was written (its children as markup), without that frame.
void CNoeudXML::vLitComposante(CSimpleBuffer* pclBuffer) {
  if (pclBuffer == nullptr) return;
  std::string s;
  if (m_pNoeud != nullptr) {
    xmlBufferPtr pBuffer = xmlBufferCreate();
    if (pBuffer != nullptr) {
      // Each child is dumped at level 0 without formatting, so that no indentation is added to the
      // content.
      for (xmlNodePtr p = m_pNoeud->children; p != nullptr; p = p->next) {
        xmlNodeDump(pBuffer, m_pNoeud->doc, p, 0, 0);
      }
      s.assign(reinterpret_cast<const char*>(xmlBufferContent(pBuffer)), static_cast<std::size_t>(xmlBufferLength(pBuffer)));
      xmlBufferFree(pBuffer);
    }
  }
  std::size_t nDebut = 0;
  if (s.compare(0, 2, "\r\n") == 0) nDebut = 2;
  else if (s.compare(0, 1, "\n") == 0) nDebut = 1;
  // Example: "\r\n\tabc\r\n\t\t" starts at 2, loses the two final tabs, then "\n" and "\r", and
  // gives "\tabc".
  std::size_t nFin = s.size();
  while (nFin > nDebut && s[nFin - 1] == '\t') --nFin;
  if (nFin > nDebut && s[nFin - 1] == '\n') {
    --nFin;
    if (nFin > nDebut && s[nFin - 1] == '\r') --nFin;
  } else {
    // No line end stands before the tabs, so they belong to the content and are put back: "abc\t"
    // stays whole.
    nFin = s.size();
  }
  if (nFin - nDebut > 0x7FFFFFF0u) nFin = nDebut;
  pclBuffer->CopyBuffer(s.data() + nDebut, static_cast<unsigned long>(nFin - nDebut));
}

// ---------------------------------------------------------------- attributes

CAttributXML::CAttributXML(CDocumentXML* pclDocument, std::string sValeur)
    : m_pclDocument(pclDocument), m_sValeur(std::move(sValeur)) {
  m_pclDocument->AddRef();
}
CAttributXML::~CAttributXML() { m_pclDocument->Release(); }
void CAttributXML::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
CXYString<wchar_t> CAttributXML::sGetValeur() {
  return UTF8_To_CWString(m_sValeur.data(), static_cast<int>(m_sValeur.size()));
}

// ---------------------------------------------------------------- manager

CGestionnaireXML* CGestionnaireXML::s_pclGet() {
  // A function-local static is built at the first call, and the language guarantees that this
  // happens once even with several threads.
  static CGestionnaireXML s_cl;
  return &s_cl;
}

INoeudXML* CGestionnaireXML::vpiChargeDocumentUnicode(const wchar_t* pszTexte, int nLongueur, int nOptions,
                                                      CXError* pclErreur) {
  if (pszTexte == nullptr || nLongueur < 0) nLongueur = 0;
  // The conversion receives no length, so the text is first copied to nLongueur characters, whose
  // c_str() ends where the caller's text must end.
  const CXYString<char> s = PCWSTR_To_UTF8(std::wstring(pszTexte != nullptr ? pszTexte : L"",
                                                        static_cast<std::size_t>(nLongueur)).c_str());
  // The text is now UTF-8 whatever its declaration says; without the forced encoding, a
  // declaration such as UTF-16 would make the parser misread it.
  return __pclCharge(s.pszGet(), s.nGetLongueur(), nOptions, "UTF-8", pclErreur);
}

ICheminXPath* CGestionnaireXML::vpiCompileChemin(const char* pszChemin, CXError* pclErreur) {
  InitParseur();
  return CCheminXPath::s_pclCompile(pszChemin, pclErreur);
}

IDocumentXML* CGestionnaireXML::vpiCreeDocument(CXError* pclErreur) {
  InitParseur();
  xmlDoc* pDoc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  // Until the CDocumentXML exists the tree is owned here and must be freed here; from then on its
  // Release does it.
  CDocumentXML* pclDocument = pDoc != nullptr ? new (std::nothrow) CDocumentXML(pDoc) : nullptr;
  if (pclDocument == nullptr) {
    if (pDoc != nullptr) xmlFreeDoc(pDoc);
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
    return nullptr;
  }
  auto* pcl = new (std::nothrow) CDocumentXMLNouveau(pclDocument);
  // The new object took its own reference, or none was made.
  pclDocument->Release();
  if (pcl == nullptr && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
  return pcl;
}

INoeudXML* CGestionnaireXML::vpiChargeDocument(const char* pszTexte, int nLongueur, int nOptions, CXError* pclErreur) {
  // With no encoding imposed, the parser finds it from the byte order mark or the XML declaration.
  return __pclCharge(pszTexte, nLongueur, nOptions, nullptr, pclErreur);
}

// On success the object returned is the document, not its root element. On failure the parser
// context and any tree already built are freed.
INoeudXML* CGestionnaireXML::__pclCharge(const char* pszTexte, int nLongueur, int, const char* pszEncodage,
                                         CXError* pclErreur) {
  InitParseur();
  if (pszTexte == nullptr || nLongueur < 0) nLongueur = 0;
  xmlParserCtxt* pCtxt = xmlNewParserCtxt();
  if (pCtxt == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
    return nullptr;
  }
  // No entity substitution, no DTD loading, no network, nothing printed.
  const int nOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  xmlDoc* pDoc = xmlCtxtReadMemory(pCtxt, nLongueur > 0 ? pszTexte : "", nLongueur, nullptr, pszEncodage, nOptions);
  if (pDoc == nullptr || pCtxt->wellFormed == 0) {
    if (pclErreur != nullptr) {
      // The error belongs to pCtxt, so the context may be freed only after the message has been
      // made.
      const xmlError* pe = xmlCtxtGetLastError(pCtxt);
      std::wstring sRaison;
      if (pe != nullptr && pe->message != nullptr) {
        const CXYString<wchar_t> s = UTF8_To_CWString(pe->message);
        sRaison = s.pszGet();
        // When the conversion gives nothing, the bytes are widened one by one so that the reason
        // is not lost.
        if (s.bEstVide()) {
          for (const char* p = pe->message; *p != '\0'; ++p) sRaison.push_back(static_cast<unsigned char>(*p));
        }
        while (!sRaison.empty() && (sRaison.back() == L'\n' || sRaison.back() == L' ')) sRaison.pop_back();
      } else {
        sRaison = L"empty document";
      }
      // int2 is the column of the error in libxml2; line and column are 0 when no error was
      // recorded.
      pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_INVALIDE, pe != nullptr ? pe->line : 0,
                              pe != nullptr ? pe->int2 : 0, sRaison.c_str());
    }
    if (pDoc != nullptr) xmlFreeDoc(pDoc);
    xmlFreeParserCtxt(pCtxt);
    return nullptr;
  }
  xmlFreeParserCtxt(pCtxt);
  auto* pclDocument = new (std::nothrow) CDocumentXML(pDoc);
  if (pclDocument == nullptr) {
    xmlFreeDoc(pDoc);
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
    return nullptr;
  }
  // A null node makes the document object. It takes its own reference, so the Release below gives
  // up only the one from creation; if the allocation failed, that Release frees the tree.
  auto* pi = new (std::nothrow) CNoeudXML(pclDocument, nullptr);
  pclDocument->Release();
  return pi;
}

INoeudXML* CGestionnaireXML::vpiChargeFichier(const char* pszChemin, int nOptions, CXError* pclErreur) {
  // Binary mode passes line ends and encoding bytes to the parser exactly as they are in the file.
  std::ifstream f(pszChemin != nullptr ? pszChemin : "", std::ios::binary);
  std::string sTexte;
  if (f) sTexte.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  // A file that does not open leaves the stream failed without its end having been reached, which
  // this test looks for.
  if (!f && !f.eof()) {
    if (pclErreur != nullptr) {
      const CXYString<wchar_t> s = UTF8_To_CWString(pszChemin != nullptr ? pszChemin : "");
      pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_FICHIER, s.pszGet());
    }
    return nullptr;
  }
  // The parser takes its length as an int, so a larger text is refused before the cast could cut
  // it.
  if (sTexte.size() > static_cast<std::size_t>(INT32_MAX)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
    return nullptr;
  }
  return vpiChargeDocument(sTexte.data(), static_cast<int>(sTexte.size()), nOptions, pclErreur);
}

// XPath reads the tree only: it loads nothing and reaches no network.
INoeudXML* CGestionnaireXML::vpiEvalueChemin(INoeudXML* piNoeud, const char* pszChemin) {
  // Only nodes of this class give access to the libxml2 tree; a null pointer or another
  // implementation of the interface gives null.
  auto* pclNoeud = dynamic_cast<CNoeudXML*>(piNoeud);
  if (pclNoeud == nullptr || pszChemin == nullptr) return nullptr;
  CDocumentXML* pclDocument = pclNoeud->pclGetDocument();
  // piNoeud only tells which document to search: its own position is not passed to the context.
  xmlXPathContext* pCtxt = xmlXPathNewContext(pclDocument->pGetDoc());
  if (pCtxt == nullptr) return nullptr;
  pCtxt->error = [](void*, xmlErrorPtr) {};  // a refused path prints nothing
  xmlXPathObject* pRes = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(pszChemin), pCtxt);
  INoeudXML* pi = nullptr;
  if (pRes != nullptr && pRes->type == XPATH_NODESET && pRes->nodesetval != nullptr &&
      pRes->nodesetval->nodeNr > 0 && pRes->nodesetval->nodeTab[0] != nullptr) {
    xmlNode* p = pRes->nodesetval->nodeTab[0];
    // The path "/" selects the document itself, which is answered with its root element.
    if (p->type == XML_DOCUMENT_NODE) p = xmlDocGetRootElement(pclDocument->pGetDoc());
    // A first result that is an attribute or a text gives null, as does a path yielding a number,
    // a string or a boolean.
    if (p != nullptr && p->type == XML_ELEMENT_NODE) pi = new (std::nothrow) CNoeudXML(pclDocument, p);
  }
  // This frees the result and its list, not the elements listed, which belong to the tree.
  if (pRes != nullptr) xmlXPathFreeObject(pRes);
  xmlXPathFreeContext(pCtxt);
  return pi;
}

}  // namespace vj
