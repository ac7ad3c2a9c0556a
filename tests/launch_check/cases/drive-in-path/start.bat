@echo start
