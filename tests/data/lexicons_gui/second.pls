<?xml version="1.0" encoding="UTF-8"?>
<lexicon version="1.0" alphabet="x-sampa" xml:lang="ru" xmlns="http://www.w3.org/2005/01/pronunciation-lexicon">
  <lexeme>
    <grapheme>мука</grapheme>
    <phoneme>m u: k a</phoneme>
  </lexeme>
</lexicon>
