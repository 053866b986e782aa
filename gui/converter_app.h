// The application object of kabo-en: runs the main dialog and ends with it.
#pragma once

#include "cwinapp.h"

class CConverterApp : public CWinApp {
public:
    CConverterApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CConverterApp theApp;
