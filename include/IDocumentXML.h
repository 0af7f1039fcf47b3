// IDocumentXML: a new XML document that the XML document manager makes
// (include/IGestionnaireXML.h, slot 5), built element by element and
// written out whole as bytes.
//
// The document is empty until its root element is made; the elements under
// the root are added through the nodes (INoeudXML::vpiAjouteFils, slot 12,
// and vbSetAttribut, slot 13). Reference counted: the document and every
// node given for it hold the tree, which goes with the last of them.
//
// Writing hands the whole text, UTF-8 with its XML declaration, to the
// sink in one call of vbContenuXML; nothing is handed over when the text
// cannot be made.
//
// Threads: one document belongs to one thread at a time.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query.
#pragma once

namespace vj {

class CXError;
class INoeudXML;

class IDocumentXML {
 public:
  static constexpr int kVERSION = 1;
  // Writing options: 1 puts each element on a line of its own, indented.
  static constexpr int kECRITURE_INDENTEE = 1;

  // Where a document is written.
  class IContenuXMLSortie {
   public:
    static constexpr unsigned int kVERSION = 1;
    virtual unsigned int dwGetVersion_IContenuXMLSortie() { return kVERSION; }  // 0
    // 1: the document's bytes (nLongueur of them, no terminating zero);
    // false with the error filled when the sink refuses them.
    virtual bool vbContenuXML(const char* pOctets, int nLongueur, CXError* pclErreur) = 0;

   protected:
    ~IContenuXMLSortie() = default;
  };

  virtual int vnGetVersionIDocumentXML() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                   // 1
  virtual void vRelease() = 0;                                  // 2
  // 3: makes the root element of that name (8-bit, UTF-8), with one
  // reference; null when the name is no XML name or the document has its
  // root already.
  virtual INoeudXML* vpiCreeRacine(const char* pszNom) = 0;
  // 4: writes the document into the sink (nOptions: 0 or
  // kECRITURE_INDENTEE); false with the error filled (the sink's, or the
  // component's when the text cannot be made).
  virtual bool vbEcrit(IContenuXMLSortie* piSortie, int nOptions, CXError* pclErreur) = 0;

 protected:
  ~IDocumentXML() = default;
};

}  // namespace vj
