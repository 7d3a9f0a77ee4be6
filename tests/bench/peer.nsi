; The peer for the start-up figures: the bench's package made with another, widely used
; free installer system, whose first page is the licence, as ours. scripts/bench-install
; builds it with makensis (Debian's nsis) and measures start -> that page painted.
;
;   makensis -DOUT=FILE -DLICENCE=TEXT_FILE -DPAYLOAD=FOLDER peer.nsi
Unicode true
Name "Zandorik"
Caption "Zandorik peer"
OutFile "${OUT}"
LicenseData "${LICENCE}"
InstallDir "$TEMP\zandorik-peer"
RequestExecutionLevel user
Page license
Page directory
Page instfiles
Section
    SetOutPath "$INSTDIR"
    File "${PAYLOAD}/*.bin"
SectionEnd
