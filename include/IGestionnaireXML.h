// The XML document manager of the XML and JSON component (object 10 of
// component 4, "GestionnaireXML"), asked for through the library shop on
// the first XML reading and kept for the process until the XML
// serialisation ends (CSerialiseXML::s_Term).
//
// It parses a whole document held in memory into a tree of nodes
// (INoeudXML), compiles XPath expressions (include/ICheminXPath.h), and
// makes new documents to be built and written out (include/IDocumentXML.h;
// from version 3). It
// never loads a DTD, an external entity or anything from the network: a
// document that asks for one is read without it.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query, the reserved slots do nothing.
#pragma once

namespace vj {

class CXError;
class ICheminXPath;
class IDocumentXML;
class INoeudXML;

class IGestionnaireXML {
 public:
  static constexpr int kOBJET = 10;
  static constexpr int kCOMPOSANTE = 4;
  static constexpr const wchar_t* kNOM = L"GestionnaireXML";
  static constexpr int kVERSION = 3;
  // The first version with slot 5.
  static constexpr int kVERSION_DOCUMENT = 3;

  virtual int vnGetVersionIGestionnaireXML() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                        // 1
  virtual void vRelease() = 0;                                       // 2
  // 3: parses nLongueur wide characters of a Unicode document (any
  // encoding its declaration names is ignored); nOptions must be 0. The
  // document node as slot 15 gives it, or null with the error filled.
  virtual INoeudXML* vpiChargeDocumentUnicode(const wchar_t* /*pszTexte*/, int /*nLongueur*/, int /*nOptions*/,
                                              CXError* /*pclErreur*/) {
    return nullptr;
  }
  // 4: compiles an XPath expression (UTF-8); the compiled path with one
  // reference, or null with the error filled (user error of the component,
  // level 2) when the expression is not valid.
  virtual ICheminXPath* vpiCompileChemin(const char* /*pszChemin*/, CXError* /*pclErreur*/) { return nullptr; }
  // 5: a new empty document with one reference; null with the error
  // filled when memory runs out.
  virtual IDocumentXML* vpiCreeDocument(CXError* /*pclErreur*/) { return nullptr; }
  virtual void vReserve6() {}
  virtual void vReserve7() {}
  virtual void vReserve8() {}
  virtual void vReserve9() {}
  virtual void vReserve10() {}
  virtual void vReserve11() {}
  virtual void vReserve12() {}
  virtual void vReserve13() {}
  virtual void vReserve14() {}
  // 15: parses nLongueur bytes of 8-bit text (UTF-8 unless the declaration
  // names another encoding); nOptions must be 0. The document node with
  // one reference, or null with the error filled (user error of the
  // component, level 2).
  virtual INoeudXML* vpiChargeDocument(const char* pszTexte, int nLongueur, int nOptions, CXError* pclErreur) = 0;
  // 16: reads the file of that UTF-8 path whole and parses it as slot 15
  // does (nOptions as there); null with the error filled when the file
  // cannot be read or parsed.
  virtual INoeudXML* vpiChargeFichier(const char* /*pszChemin*/, int /*nOptions*/, CXError* /*pclErreur*/) {
    return nullptr;
  }
  // 17: the first node that the path (UTF-8, evaluated from the top of the
  // node's document) selects, with one reference; null when it selects
  // none or the path is refused.
  virtual INoeudXML* vpiEvalueChemin(INoeudXML* /*piNoeud*/, const char* /*pszChemin*/) { return nullptr; }

 protected:
  ~IGestionnaireXML() = default;
};

}  // namespace vj
