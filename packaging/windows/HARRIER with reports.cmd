@echo off
rem HARRIER with its result files: the plot (G.SVG), the HTML report (R.HTML)
rem and the results as data (R.JSON) beside the nine report files, in the
rem folder this is run in (a double click runs it in its own folder).
"%~dp0harrier.exe" --svg --html --json
set status=%errorlevel%
rem Opened by a double click, the window closes with this file: hold it, as
rem the program holds a window of its own.
echo %cmdcmdline% | find /i "%~nx0" >nul && (echo  PRESS A KEY TO CLOSE THIS WINDOW& pause >nul)
exit /b %status%
