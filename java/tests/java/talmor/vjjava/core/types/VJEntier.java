package talmor.vjjava.core.types;

import talmor.vjjava.core.VJObjet;

/** A value of kind 8. */
public class VJEntier extends VJObjet {
  public VJEntier(int v) { super(8, v); }
}
