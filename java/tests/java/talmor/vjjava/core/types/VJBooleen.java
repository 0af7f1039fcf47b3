package talmor.vjjava.core.types;

import talmor.vjjava.core.VJObjet;

/** A value of kind 1. */
public class VJBooleen extends VJObjet {
  public VJBooleen(boolean v) { super(1, v); }
}
