// INoeudXML: a node of a document parsed by the XML document manager
// (include/IGestionnaireXML.h): the document itself, an element or a text.
//
// Reference counted: every node that an operation gives carries one
// reference for the caller, released with vRelease; the document stays in
// memory while any of its nodes is held. A child given by vpiGetFils is a
// cursor: vbSuivant moves that same object along its siblings of one kind.
//
// Names and values in 8-bit form are UTF-8 and stay valid while the node
// is held; wide texts are shared strings. Kinds: 1 element, 2 text (CDATA
// included).
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query, the reserved slots do nothing.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class CSimpleBuffer;
class IAttributXML;

class INoeudXML {
 public:
  static constexpr int kVERSION = 1;
  static constexpr int kELEMENT = 1;
  static constexpr int kTEXTE = 2;

  virtual int vnGetVersionINoeudXML() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                 // 1
  virtual void vRelease() = 0;                                // 2
  // 3: of a document node (argument 0): its root element; null otherwise.
  virtual INoeudXML* vpiGetRacine(int nReserve) = 0;
  // 4: an element's name as written (prefix included); "" for other nodes.
  virtual const char* vpszGetNom() = 0;
  virtual void vReserve5() {}
  // 6: the text content of the node and of its descendants.
  virtual CXYString<wchar_t> sGetTexte() = 0;
  // 7: a text node's value; "" for other nodes.
  virtual const char* vpszGetValeur() = 0;
  // 8: an attribute's value by name; null when the element has none.
  virtual const char* vpszGetAttribut(const char* pszNom) = 0;
  virtual void vReserve9() {}
  virtual void vReserve10() {}
  // 11: the child of that kind at that index (0: the first), null when
  // there is none.
  virtual INoeudXML* vpiGetFils(int nIndice, int nGenre) = 0;
  // 12: a new child element of that name (8-bit, UTF-8) at the end of an
  // element's children, holding the text when one is given, with one
  // reference; null when refused (a node that is no element).
  virtual INoeudXML* vpiAjouteFils(const char* /*pszNom*/, const char* /*pszTexte*/) { return nullptr; }
  // 13: sets an element's attribute (replacing its value); false when
  // refused.
  virtual bool vbSetAttribut(const char* /*pszNom*/, const char* /*pszValeur*/) { return false; }
  virtual void vReserve14() {}
  virtual void vReserve15() {}
  virtual void vReserve16() {}
  virtual void vReserve17() {}
  virtual void vReserve18() {}
  virtual void vReserve19() {}
  virtual void vReserve20() {}
  virtual void vReserve21() {}
  virtual void vReserve22() {}
  virtual void vReserve23() {}
  virtual void vReserve24() {}
  virtual void vReserve25() {}
  virtual void vReserve26() {}
  virtual void vReserve27() {}
  virtual void vReserve28() {}
  virtual void vReserve29() {}
  virtual void vReserve30() {}
  virtual void vReserve31() {}
  virtual void vReserve32() {}
  virtual void vReserve33() {}
  virtual void vReserve34() {}
  virtual void vReserve35() {}
  // 36: moves this cursor to its next sibling of that kind; false (the
  // cursor unchanged) when there is none.
  virtual bool vbSuivant(int nGenre, int nReserve) = 0;
  virtual void vReserve37() {}
  virtual void vReserve38() {}
  virtual void vReserve39() {}
  virtual void vReserve40() {}
  virtual void vReserve41() {}
  virtual void vReserve42() {}
  // 43: the text content, the same as sGetTexte (argument 1: whole).
  virtual CXYString<wchar_t> sGetTexteComplet(int nOption) = 0;
  virtual void vReserve44() {}
  virtual void vReserve45() {}
  virtual void vReserve46() {}
  virtual void vReserve47() {}
  virtual void vReserve48() {}
  virtual void vReserve49() {}
  virtual void vReserve50() {}
  virtual void vReserve51() {}
  virtual void vReserve52() {}
  virtual void vReserve53() {}
  virtual void vReserve54() {}
  virtual void vReserve55() {}
  // 56: the bytes that a component object serialised itself into: the
  // buffer receives the element's content as it was written (its children
  // as markup), without the line end after the opening tag and the line
  // end and indentation before the closing one.
  virtual void vLitComposante(CSimpleBuffer* pclBuffer) = 0;
  // 57: an attribute by name with one reference; null when absent.
  virtual IAttributXML* vpiGetAttributXML(const char* pszNom) = 0;

 protected:
  ~INoeudXML() = default;
};

}  // namespace vj
